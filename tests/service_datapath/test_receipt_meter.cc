// What the client signs of a node's byte receipts: the allowance over its own measure once per
// server and account however often the node reconnects, and which bytes from the node count.
#include <gtest/gtest.h>

#include <QByteArray>

#include "xoq_receipt_meter.h"

namespace {

const QString kUseA = QStringLiteral("ann@example.org\n198.18.0.1:8079");
const QString kUseB = QStringLiteral("ann@example.org\n198.18.0.2:8079");
const QString kUseC = QStringLiteral("bob@example.org\n198.18.0.1:8079");

bool signs(XoqReceiptMeter &meter, uint64_t units)
{
    return meter.refusal(XoqReceiptMeter::kUnitBytes, units, units).isEmpty();
}

} // namespace

// A node that hangs up after every receipt and claims the allowance on each new connection,
// with no traffic at all, gets one receipt signed, not one a connection.
TEST(ReceiptMeterTest, ANodeThatReconnectsGetsTheAllowanceOnce)
{
    XoqReceiptMeter meter;
    int signedCount = 0;
    for (int connection = 0; connection < 100; ++connection) {
        meter.beginConnection(kUseA);
        signedCount += signs(meter, XoqReceiptMeter::kAllowanceBytes) ? 1 : 0;
        meter.endConnection();
    }
    EXPECT_EQ(signedCount, 1);
}

// Each row goes on from the last: connections of one server and account share the measure
// and what was signed; each connection's receipts count from nothing, as the node's do.
TEST(ReceiptMeterTest, EarlierConnectionsOfTheUseCarryOn)
{
    struct Row {
        const char *name;
        const QString *begin; // a new connection of this use first, or none
        uint64_t carried;     // bytes measured before the receipt
        uint64_t units;
        bool sign;
    } rows[] = {
        {"what the first connection carried", &kUseA, 10000, 9000, true},
        {"the next connection counts from nothing", &kUseA, 0, 0, true},
        {"what is left of measure and allowance", nullptr, 0, 10000 + 100 + 4096 - 9000, true},
        {"one byte more", nullptr, 0, 10000 + 100 + 4096 - 9000 + 1, false},
        {"a third connection with nothing left", &kUseA, 0, 1, false},
        {"traffic of the third", nullptr, 2000, 2020, true},
        {"another server: its own allowance", &kUseB, 0, 4096, true},
        {"another account on the first server: its own", &kUseC, 0, 4096, true},
        {"back to the first: what it signed stays", &kUseA, 0, 1, false},
    };
    XoqReceiptMeter meter;
    for (const Row &row : rows) {
        if (row.begin) {
            meter.beginConnection(*row.begin);
        }
        meter.countBytes(row.carried);
        EXPECT_EQ(signs(meter, row.units), row.sign) << row.name;
    }
}

// A connection that begins while one is open ends that one first: what it signed is not
// forgotten by a second service request.
TEST(ReceiptMeterTest, ABeginWithoutAnEndKeepsWhatWasSigned)
{
    XoqReceiptMeter meter;
    meter.beginConnection(kUseA);
    ASSERT_TRUE(signs(meter, 4096));
    meter.beginConnection(kUseA);
    EXPECT_FALSE(signs(meter, 1));
    meter.endConnection();
    meter.endConnection();
    meter.beginConnection(kUseA);
    EXPECT_FALSE(signs(meter, 1)) << "a second end adds nothing, and forgets nothing";
}

// The header of RFC 1071's worked example as it is usually shown (checksum b861), and one with
// four option bytes whose checksum Python's own sum gave; each spoiled in one way.
TEST(ReceiptMeterTest, OnlyWholeIpv4PacketsWithASoundHeaderCountFromTheNode)
{
    const QByteArray plain = QByteArray::fromHex("45000073000040004011b861c0a80001c0a800c7") +
                             QByteArray(0x73 - 20, 'p');
    const QByteArray options =
        QByteArray::fromHex("46000020000040004001abb2c6130001c613000201010100") +
        QByteArray(8, 'q');
    auto spoiled = [](QByteArray ip, int at, char byte) {
        ip[at] = byte;
        return ip;
    };
    const quint32 toPlain = 0xc0a800c7;
    const quint32 toOptions = 0xc6130002;
    struct Row {
        const char *name;
        QByteArray ip;
        quint32 tunnelAddress;
        bool counted;
    } rows[] = {
        {"a sound header", plain, toPlain, true},
        {"a sound header with options", options, toOptions, true},
        {"a sound header to another address than the tunnel's", plain, toPlain + 1, false},
        {"a sound header with options to another address", options, toPlain, false},
        {"a sound header before the tunnel has an address", plain, 0, false},
        {"checksum off by one", spoiled(plain, 11, char(0x62)), toPlain, false},
        {"an address byte changed", spoiled(plain, 19, char(0xc8)), toPlain + 1, false},
        {"total length one short", plain.left(plain.size() - 1), toPlain, false},
        {"total length one long", plain + 'x', toPlain, false},
        {"header length below 20", spoiled(plain, 0, char(0x44)), toPlain, false},
        {"header length past the packet",
         spoiled(spoiled(plain.left(40), 3, char(40)), 0, char(0x4f)), toPlain, false},
        {"IPv6", QByteArray::fromHex("6000000000083a40") + QByteArray(40, 'v'), toPlain, false},
        {"not IP at all", QByteArray(200, 'j'), toPlain, false},
        {"nothing", QByteArray(), toPlain, false},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(XoqReceiptMeter::isCountedFromNode(
                      reinterpret_cast<const uint8_t *>(row.ip.constData()), size_t(row.ip.size()),
                      row.tunnelAddress),
                  row.counted)
            << row.name;
    }
}

// Frames the stream lost on the way were counted by the node that sent them: each widens what
// may be signed by the largest IP packet, and no more. Each row goes on from the last.
TEST(ReceiptMeterTest, LostFramesWidenTheAllowanceByTheLargestPacketEach)
{
    constexpr uint64_t kMost = 65535;
    const uint64_t allowance = 100000 + 1000 + 4096;
    struct Row {
        const char *name;
        const QString *begin;
        uint64_t carried;
        uint64_t lost;
        uint64_t units;
        bool sign;
    } rows[] = {
        {"no loss: measure and allowance", &kUseA, 100000, 0, allowance, true},
        {"no loss: one byte more", nullptr, 0, 0, allowance + 1, false},
        {"three frames lost", nullptr, 0, 3, allowance + 3 * kMost, true},
        {"three frames lost: one byte more", nullptr, 0, 0, allowance + 3 * kMost + 1, false},
        {"the next connection: nothing left", &kUseA, 0, 0, 1, false},
        {"one frame lost on it", nullptr, 0, 1, kMost, true},
        {"one frame lost on it: one byte more", nullptr, 0, 0, kMost + 1, false},
        {"another use has none of it", &kUseB, 0, 0, 4097, false},
    };
    XoqReceiptMeter meter;
    for (const Row &row : rows) {
        if (row.begin) {
            meter.beginConnection(*row.begin);
        }
        meter.countBytes(row.carried);
        meter.countLostFrames(row.lost);
        EXPECT_EQ(signs(meter, row.units), row.sign) << row.name;
    }
}

// As a relay that leaves out one frame in twenty makes it: the node's honest count of what it
// sent, receipt after receipt, is signed every time.
TEST(ReceiptMeterTest, HonestReceiptsUnderLossAreSigned)
{
    XoqReceiptMeter meter;
    meter.beginConnection(kUseA);
    uint64_t sent = 0;
    for (int frame = 1; frame <= 20000; ++frame) {
        const uint64_t ip = 1400;
        sent += ip;
        if (frame % 20 == 0) {
            meter.countLostFrames(1);
        } else {
            meter.countBytes(ip);
        }
        if (frame % 500 == 0) {
            EXPECT_TRUE(signs(meter, sent)) << "after frame " << frame;
        }
    }
}
