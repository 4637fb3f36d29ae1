// The service channel 'R' on hand-made notices and receipts, and the bytes of what it sends.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "../client/message_capture.h"
#include "channel_fixture.h"
#include "xoq_ch_chain_net_srv.h"

using wire::Bytes;
using Xoq::Stream::ChChainNetSrv;

namespace {

// The network and service that SetUp requests. Rows with another service uid, such as 2 or 9, must
// be turned away.
constexpr uint64_t kNet = 0x1234;
constexpr uint64_t kUid = 1;

Crypto::HashFast txCond()
{
    // The bytes count up from 0xc0, so a shifted or swapped byte would show in the request.
    Crypto::HashFast h;
    for (size_t i = 0; i < h.raw.size(); ++i) {
        h.raw[i] = uint8_t(0xc0 + i);
    }
    return h;
}

// A receipt record: type, info (srv_uid, unit_code, 4 reserved, unit_count, value), size,
// tail_size, tail; the size fields may be set to lie.
Bytes receipt(uint64_t srvUid, const QByteArray &tail, int sizeDelta = 0, int tailDelta = 0,
              uint8_t type = 0x70, uint32_t unitCode = 1, uint64_t units = 100, uint64_t value = 42)
{
    // The fixed part is 1 + 8 + 4 + 4 + 8 + 8 + 2 + 2 = 37 bytes. With the tail "tail" the honest
    // fields say 41 and 4. The deltas change only what the fields claim, never the bytes that
    // follow.
    return Bytes()
        .u8(type)
        .le64(srvUid)
        .le32(unitCode)
        .zeros(4)
        .le64(units)
        .le64(value)
        .le16(uint16_t(37 + tail.size() + sizeDelta))
        .le16(uint16_t(tail.size() + tailDelta))
        .raw(tail);
}

Bytes success(uint64_t srvUid, const QByteArray &text = QByteArray())
{
    // 4 + 8 + 8 = 20 bytes before the text, which is the shortest success notice the channel
    // accepts.
    return Bytes().le32(77).le64(kNet).le64(srvUid).raw(text);
}

// Each test starts with a request already sent for kUid. m_sent is built after m_ch, whose address
// it takes, and before SetUp runs, so the request is the first packet it records.
class ServiceChannelTest : public ::testing::Test {
  protected:
    void SetUp() override { m_ch.sendRequest(kNet, txCond(), kUid, "TOKEN-OF-12C"); }

    ChChainNetSrv m_ch{nullptr, nullptr};
    SentPackets m_sent{&m_ch};
};

} // namespace

TEST_F(ServiceChannelTest, RequestBytes)
{
    ASSERT_EQ(m_sent.list.size(), 1u);
    const SentPacket &p = m_sent.list[0];
    EXPECT_EQ(p.hdr.id, 'R');
    EXPECT_EQ(p.hdr.type, 0x01);
    // 8 bytes of network, 32 of hash, 8 of uid and 10 of token make 58. The token handed in has 12
    // characters; the first nine go out, followed by a zero byte.
    EXPECT_EQ(p.hdr.size, 58u);
    Bytes tx;
    for (uint8_t b : txCond().raw) {
        tx.u8(b);
    }
    EXPECT_EQ(p.data.toHex(),
              Bytes().le64(kNet).raw(tx.vec()).le64(kUid).text("TOKEN-OF-").u8(0).qba().toHex());
}

TEST_F(ServiceChannelTest, NoticesTable)
{
    QSignalSpy ok(&m_ch, &ChChainNetSrv::sigProvideSuccess);
    QSignalSpy err(&m_ch, &ChChainNetSrv::sigProvideError);
    QSignalSpy tx(&m_ch, &ChChainNetSrv::sigSendTxHash);
    QSignalSpy stopped(&m_ch, &ChChainNetSrv::sigNotifyStopped);
    QSignalSpy toSign(&m_ch, &ChChainNetSrv::sigReceiptToSign);
    // The five numbers are how often each signal must fire for the row. A null logged means the
    // log is not checked, not that it must be empty.
    struct Row {
        const char *name;
        char id;
        uint8_t type;
        Bytes data;
        int success, error, hash, stop, receipts;
        const char *logged;
    };
    // Length rows sit right beside the limits: 19 bytes against 20 for success, 23 and 25 against
    // 24 for an error, 36 against 37 for a receipt. A text after the success notice ends at its
    // first zero byte, so "ab\0zz" gives "ab", and a single character does not count as a hash.
    const std::vector<Row> rows = {
        {"success of 20 bytes", 'R', 0xF0, success(kUid), 1, 0, 0, 0, 0, "No cashback"},
        {"success of 19 bytes", 'R', 0xF0, Bytes().le32(77).le64(kNet).zeros(7), 0, 0, 0, 0, 0,
         "expected to be at least "},
        {"success with a hash text", 'R', 0xF0, success(kUid, QByteArray("ab\0zz", 5)), 1, 0, 1, 0,
         0, nullptr},
        {"success with a one-character text", 'R', 0xF0, success(kUid, "a"), 1, 0, 0, 0, 0,
         "No cashback"},
        {"success for a service not requested", 'R', 0xF0, success(2), 0, 0, 0, 0, 0,
         "that was not requested"},
        {"success on the VPN channel's id", 'S', 0xF0, success(kUid), 0, 0, 0, 0, 0, nullptr},
        {"error of 23 bytes", 'R', 0xFF, Bytes().zeros(23), 0, 0, 0, 0, 0, "expected to be "},
        {"error of 25 bytes", 'R', 0xFF, Bytes().zeros(25), 0, 0, 0, 0, 0, "expected to be "},
        {"error of 24 bytes", 'R', 0xFF, Bytes().le64(kNet).le64(kUid).le32(77).le32(0x402), 0, 1,
         0, 0, 0, nullptr},
        {"stopped", 'R', 0x20, Bytes(), 0, 0, 0, 1, 0, nullptr},
        {"stopped on the VPN channel's id", 'S', 0x20, Bytes(), 0, 0, 0, 0, 0, nullptr},
        {"receipt of 36 bytes", 'R', 0x10, Bytes().zeros(36), 0, 0, 0, 0, 0,
         "Packet with receipt has wrong data size "},
        {"receipt header only", 'R', 0x10, receipt(kUid, {}), 0, 0, 0, 0, 1, nullptr},
        {"receipt with a tail", 'R', 0x10, receipt(kUid, QByteArray(50, 's')), 0, 0, 0, 0, 1,
         nullptr},
        {"receipt size one more", 'R', 0x10, receipt(kUid, "tail", 1), 0, 0, 0, 0, 0,
         "Packet with receipt has wrong data size "},
        {"receipt size one less", 'R', 0x10, receipt(kUid, "tail", -1), 0, 0, 0, 0, 0,
         "Packet with receipt has wrong data size "},
        {"receipt tail one more", 'R', 0x10, receipt(kUid, "tail", 0, 1), 0, 0, 0, 0, 0,
         "Packet with receipt has wrong data size "},
        {"receipt tail one less", 'R', 0x10, receipt(kUid, "tail", 0, -1), 0, 0, 0, 0, 0,
         "Packet with receipt has wrong data size "},
        {"receipt of another item type", 'R', 0x10, receipt(kUid, "tail", 0, 0, 0x71), 0, 0, 0, 0,
         0, "Packet with receipt has wrong data size "},
        {"receipt for another service", 'R', 0x10, receipt(9, "tail"), 0, 0, 0, 0, 0,
         "that was not requested"},
    };
    // One channel serves all rows, so what it has signed carries over. The two good receipts both
    // claim 100 units and a value of 42: an equal claim is not a step down, and 100 units fit the
    // allowance although no traffic was counted.
    for (const Row &row : rows) {
        MessageCapture log;
        // Cleared for each row, so that the counts and the first() calls below refer to this
        // packet alone.
        for (QSignalSpy *s : {&ok, &err, &tx, &stopped, &toSign}) {
            s->clear();
        }
        auto pkt = incoming(row.id, row.type, row.data);
        m_ch.onPktIn(pkt.get());
        EXPECT_EQ(ok.count(), row.success) << row.name;
        EXPECT_EQ(err.count(), row.error) << row.name;
        EXPECT_EQ(tx.count(), row.hash) << row.name;
        EXPECT_EQ(stopped.count(), row.stop) << row.name;
        EXPECT_EQ(toSign.count(), row.receipts) << row.name;
        if (row.logged) {
            // Either level will do, because the rows cover refusals as well as plain remarks such
            // as the missing cashback.
            EXPECT_TRUE(log.contains(QtWarningMsg, row.logged) ||
                        log.contains(QtDebugMsg, row.logged))
                << row.name;
        }
        if (!ok.isEmpty()) {
            EXPECT_EQ(ok.first().at(0).value<Chain::NetId>(), kNet);
            EXPECT_EQ(ok.first().at(1).value<Chain::NetSrv::Uid>(), kUid);
            EXPECT_EQ(ok.first().at(2).toUInt(), 77u);
        }
        if (!tx.isEmpty()) {
            EXPECT_EQ(tx.first().at(0).toString(), "ab");
        }
        if (!err.isEmpty()) {
            EXPECT_EQ(err.first().at(3).toUInt(), 0x402u);
            EXPECT_EQ(ChChainNetSrv::errorName(err.first().at(3).toUInt()), "TX_COND_NOT_ENOUGH");
        }
        // The signal carries a raw pointer and the spy does not free what it points to, so the
        // test takes ownership here. The bytes must match the whole packet, tail included.
        for (const auto &args : toSign) {
            std::unique_ptr<Chain::Receipt> r(args.at(0).value<Chain::Receipt *>());
            EXPECT_EQ(
                QByteArray(reinterpret_cast<const char *>(r->receipt.get()), int(row.data.size())),
                row.data.qba())
                << row.name;
        }
    }
}

TEST_F(ServiceChannelTest, NothingIsTakenWithoutARequestOnThisStream)
{
    // Undoes the request from SetUp. Both packets below are accepted in the notices table, so only
    // the missing request can be why they are ignored here.
    m_ch.forgetRequest();
    QSignalSpy ok(&m_ch, &ChChainNetSrv::sigProvideSuccess);
    QSignalSpy toSign(&m_ch, &ChChainNetSrv::sigReceiptToSign);
    auto s = incoming('R', 0xF0, success(kUid));
    auto r = incoming('R', 0x10, receipt(kUid, {}));
    m_ch.onPktIn(s.get());
    m_ch.onPktIn(r.get());
    EXPECT_EQ(ok.count(), 0);
    EXPECT_EQ(toSign.count(), 0);
}

Bytes claim(uint32_t unitCode, uint64_t units, uint64_t value)
{
    return receipt(kUid, {}, 0, 0, 0x70, unitCode, units, value);
}

// A receipt is signed only for bytes the client carried itself, with a small allowance, never
// going down on one stream and with no more value than bytes; each row goes on from the last.
TEST_F(ServiceChannelTest, ReceiptsAreHeldToWhatTheClientMeasured)
{
    // The largest count there is: adding even 1 to it wraps round to 0, so a limit check must not
    // be fooled by the sum.
    constexpr uint64_t kMax = ~uint64_t(0);
    // After 10000 bytes the limit is 10000 + 100 + 4096 = 14196. The claim of 14190 units is
    // within it and still refused, because 14196 were signed before. The 100000 bytes added later
    // raise the limit well above 50000, so the row with a value of 50001 fails only for having
    // more value than units.
    struct Row {
        const char *name;
        uint64_t carried; // IP bytes carried before the receipt comes
        Bytes record;
        bool sign;
    } rows[] = {
        {"2^64-1 before any traffic", 0, claim(1, kMax, kMax), false},
        {"nothing before any traffic", 0, claim(1, 0, 0), true},
        {"what was carried", 10000, claim(1, 10000, 10000), true},
        {"1 % and 4096 bytes more", 0, claim(1, 14196, 14196), true},
        {"one byte past the allowance", 0, claim(1, 14197, 14196), false},
        {"value going down", 0, claim(1, 14196, 14195), false},
        {"units going down", 0, claim(1, 14190, 14190), false},
        {"a unit the client does not measure", 0, claim(2, 14196, 14196), false},
        {"more value than units", 100000, claim(1, 50000, 50001), false},
        {"units and value of what was carried", 0, claim(1, 50000, 50000), true},
        {"2^64-1 after some traffic", 0, claim(1, kMax, kMax), false},
    };
    QSignalSpy toSign(&m_ch, &ChChainNetSrv::sigReceiptToSign);
    for (const Row &row : rows) {
        MessageCapture log;
        toSign.clear();
        m_ch.countCarried(row.carried);
        auto pkt = incoming('R', 0x10, row.record);
        m_ch.onPktIn(pkt.get());
        EXPECT_EQ(toSign.count(), row.sign ? 1 : 0) << row.name;
        // Checked both ways: a refused receipt must leave the warning, and a signed one must not.
        EXPECT_EQ(log.contains(QtWarningMsg, "Receipt not signed, dropped"), !row.sign) << row.name;
        for (const auto &args : toSign) {
            delete args.at(0).value<Chain::Receipt *>();
        }
    }
    // A new stream to the same server and account counts its receipts from nothing, but beside
    // what was signed before: 110000 bytes carried and 50000 signed leave 65196 with the
    // allowance.
    m_ch.forgetRequest();
    m_ch.sendRequest(kNet, txCond(), kUid, "TOKEN");
    // Claims are running totals of the stream, not additions, so the 10 signed first takes nothing
    // from the 65196 that follows. That 10 passes at all, after 50000 on the earlier stream, shows
    // that the new one starts from nothing.
    struct Next {
        uint64_t units;
        bool sign;
    } next[] = {{10, true}, {65196, true}, {65197, false}};
    for (const Next &n : next) {
        toSign.clear();
        auto pkt = incoming('R', 0x10, claim(1, n.units, n.units));
        m_ch.onPktIn(pkt.get());
        EXPECT_EQ(toSign.count(), n.sign ? 1 : 0) << n.units;
        for (const auto &args : toSign) {
            delete args.at(0).value<Chain::Receipt *>();
        }
    }
}

TEST_F(ServiceChannelTest, SignedReceiptGoesOutWhole)
{
    // Removes the request that SetUp sent, so the receipt is the only packet in the list.
    m_sent.list.clear();
    const QByteArray record = receipt(kUid, QByteArray(20, 'g')).qba();
    auto holder = new Chain::Receipt;
    // The holder gets its own copy, and record stays here to be compared with what goes out: 37
    // bytes and a tail of 20, sent under type 0x11 where receipts to sign come in under 0x10.
    holder->receipt = xoqChDataCopy(record.constData(), size_t(record.size()));
    m_ch.sendReceipt(holder);
    ASSERT_EQ(m_sent.list.size(), 1u);
    EXPECT_EQ(m_sent.list[0].hdr.type, 0x11);
    EXPECT_EQ(m_sent.list[0].hdr.size, uint32_t(record.size()));
    EXPECT_EQ(m_sent.list[0].data, record);
}

TEST(ServiceChannelNames, ErrorNames)
{
    // Zero has a name of its own, while a code just past a known one, 0x601 after 0x600, falls
    // back to "UNKNOWN".
    EXPECT_EQ(ChChainNetSrv::errorName(0x000), "UNDEFINED");
    EXPECT_EQ(ChChainNetSrv::errorName(0x201), "NETWORK_NO_LEDGER");
    EXPECT_EQ(ChChainNetSrv::errorName(0x502), "RECEIPT_WRONG_PKEY_HASH");
    EXPECT_EQ(ChChainNetSrv::errorName(0x600), "PRICE_NOT_FOUND");
    EXPECT_EQ(ChChainNetSrv::errorName(0x601), "UNKNOWN");
}
