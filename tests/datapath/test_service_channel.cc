// The service channel 'R' on hand-made notices and receipts, and the bytes of what it sends.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "../client/message_capture.h"
#include "channel_fixture.h"
#include "xoq_ch_chain_net_srv.h"

using wire::Bytes;
using Xoq::Stream::ChChainNetSrv;

namespace {

constexpr uint64_t kNet = 0x1234;
constexpr uint64_t kUid = 1;

// Bytes count up from 0xc0, so a swapped, shifted or missing byte shows when the request is
// compared.
Crypto::HashFast txCond()
{
    Crypto::HashFast h;
    for (size_t i = 0; i < h.raw.size(); ++i) {
        h.raw[i] = uint8_t(0xc0 + i);
    }
    return h;
}

// A receipt record: type, info (srv_uid, unit_code, 4 reserved, unit_count, value), size,
// tail_size, tail; the size fields may be set to lie.
Bytes receipt(uint64_t srvUid, const QByteArray &tail, int sizeDelta = 0, int tailDelta = 0,
              uint8_t type = 0x70)
{
    // The fixed part is 1 + 8 + 4 + 4 + 8 + 8 + 2 + 2 = 37 bytes. With the tail "tail" an honest
    // record says size 41 and tail_size 4; a sizeDelta of 1 makes it say 42 while the bytes stay
    // 41.
    return Bytes()
        .u8(type)
        .le64(srvUid)
        .le32(3)
        .zeros(4)
        .le64(100)
        .le64(42)
        .le16(uint16_t(37 + tail.size() + sizeDelta))
        .le16(uint16_t(tail.size() + tailDelta))
        .raw(tail);
}

Bytes success(uint64_t srvUid, const QByteArray &text = QByteArray())
{
    // The fixed part is 4 + 8 + 8 = 20 bytes, the shortest success the channel takes; the text
    // follows without a length or a closing zero.
    return Bytes().le32(77).le64(kNet).le64(srvUid).raw(text);
}

// Each test starts with a request already sent, since the channel takes notices and receipts only
// for a service it has asked for. m_sent watches m_ch, so it is declared after it and destroyed
// before it, and that first request is the first entry in its list.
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
    // 8 for the network, 32 for the hash, 8 for the service and 10 for the token. The 12-character
    // token is cut to nine characters so that the field still ends in a zero.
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
    // The five numbers are how often each signal must fire for the row. A null logged leaves the
    // log unchecked; it does not demand silence.
    struct Row {
        const char *name;
        char id;
        uint8_t type;
        Bytes data;
        int success, error, hash, stop, receipts;
        const char *logged;
    };
    // Lengths are tried on both sides of each limit: a success needs at least 20 bytes, an error
    // exactly 24, and a receipt at least 37 with both size fields matching the packet. The rows
    // with id 'S' carry otherwise acceptable notices, so they show that the id alone is enough to
    // have them ignored.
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
    for (const Row &row : rows) {
        // Made anew for each row, so a message logged by an earlier row cannot satisfy this one.
        MessageCapture log;
        // One channel and one set of spies serve all rows; without clearing, the counts would add
        // up and first() would return an earlier row's arguments.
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
            EXPECT_TRUE(log.contains(QtWarningMsg, row.logged) ||
                        log.contains(QtDebugMsg, row.logged))
                << row.name;
        }
        // Arguments are read only if the signal came, since first() on an empty spy is not
        // allowed. The values are the ones success() wrote, with 77 arriving as the third
        // argument.
        if (!ok.isEmpty()) {
            EXPECT_EQ(ok.first().at(0).value<Chain::NetId>(), kNet);
            EXPECT_EQ(ok.first().at(1).value<Chain::NetSrv::Uid>(), kUid);
            EXPECT_EQ(ok.first().at(2).toUInt(), 77u);
        }
        if (!tx.isEmpty()) {
            // The row sends "ab", a zero and "zz": the hash text ends at the first zero. A text of
            // one character counts as no hash, so that row expects no signal here.
            EXPECT_EQ(tx.first().at(0).toString(), "ab");
        }
        if (!err.isEmpty()) {
            // The error's 24 bytes are network 8, service 8, the number 77 in 4 and the code in
            // the last 4; the code arrives as the fourth argument.
            EXPECT_EQ(err.first().at(3).toUInt(), 0x402u);
            EXPECT_EQ(ChChainNetSrv::errorName(err.first().at(3).toUInt()), "TX_COND_NOT_ENOUGH");
        }
        for (const auto &args : toSign) {
            // The signal carries a bare pointer and the receiver has to free it. The comparison
            // covers the whole packet, so fixed part and tail must both have been copied
            // unchanged.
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
    // Undoes the request from SetUp. Both packets below are well formed and name the service that
    // was asked for, so only the forgotten request can keep the signals from firing.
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

TEST_F(ServiceChannelTest, SignedReceiptGoesOutWhole)
{
    // Drops the request sent in SetUp, so that the receipt is the only entry and index 0 means it.
    m_sent.list.clear();
    const QByteArray record = receipt(kUid, QByteArray(20, 'g')).qba();
    auto holder = new Chain::Receipt;
    holder->receipt = xoqChDataCopy(record.constData(), size_t(record.size()));
    m_ch.sendReceipt(holder);
    ASSERT_EQ(m_sent.list.size(), 1u);
    EXPECT_EQ(m_sent.list[0].hdr.type, 0x11);
    // 37 fixed bytes and a tail of 20 make 57. The length is taken from the record itself, as the
    // holder is given only the bytes and no separate size.
    EXPECT_EQ(m_sent.list[0].hdr.size, uint32_t(record.size()));
    EXPECT_EQ(m_sent.list[0].data, record);
}

TEST(ServiceChannelNames, ErrorNames)
{
    EXPECT_EQ(ChChainNetSrv::errorName(0x000), "UNDEFINED");
    EXPECT_EQ(ChChainNetSrv::errorName(0x201), "NETWORK_NO_LEDGER");
    EXPECT_EQ(ChChainNetSrv::errorName(0x502), "RECEIPT_WRONG_PKEY_HASH");
    EXPECT_EQ(ChChainNetSrv::errorName(0x600), "PRICE_NOT_FOUND");
    // 0x601 directly follows a known code, so a lookup by range or by group would fail here. Code
    // 0 has a name of its own and is not the fallback.
    EXPECT_EQ(ChChainNetSrv::errorName(0x601), "UNKNOWN");
}
