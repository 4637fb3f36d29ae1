/*
 * Checks a peer's claims of units and value against the bytes measured for a use. beginConnection
 * picks the use whose totals countBytes and countLostFrames then raise, and refusal compares a
 * claim with them: an empty string means the claim was accepted and recorded. endConnection adds
 * the connection's accepted units to its use, so later connections of that use are judged with
 * them included. isCountedFromNode looks only at the packet it is given and touches no total.
 */
#include "xoq_receipt_meter.h"

#include <limits>

#include "xoq_bendian.h"
#include "xoq_vpn_packet.h"

void XoqReceiptMeter::beginConnection(const QString &use)
{
    // Must run before m_use changes, or the old connection's units would be booked to the new use.
    endConnection();
    m_use = use;
    m_open = true;
}

void XoqReceiptMeter::endConnection()
{
    if (m_open) {
        uint64_t &before = m_uses[m_use].signedBefore;
        // The sum stops at the largest 64-bit value; a wrap would make the earlier units look
        // small again.
        const uint64_t room = std::numeric_limits<uint64_t>::max() - before;
        before += m_signedUnits < room ? m_signedUnits : room;
    }
    m_open = false;
    m_signedUnits = 0;
    m_signedValue = 0;
}

void XoqReceiptMeter::countBytes(uint64_t bytes)
{
    uint64_t &measured = m_uses[m_use].measured;
    const uint64_t room = std::numeric_limits<uint64_t>::max() - measured;
    measured += bytes < room ? bytes : room;
}

void XoqReceiptMeter::countLostFrames(uint64_t frames)
{
    uint64_t &lost = m_uses[m_use].lostFrames;
    const uint64_t room = std::numeric_limits<uint64_t>::max() - lost;
    lost += frames < room ? frames : room;
}

QString XoqReceiptMeter::refusal(uint32_t unitCode, uint64_t units, uint64_t value)
{
    if (unitCode != kUnitBytes) {
        return QStringLiteral("unit %1 is none the client measures").arg(unitCode);
    }
    // Claims are running totals of the connection, so neither may fall; an equal repeat passes
    // this test.
    if (units < m_signedUnits || value < m_signedValue) {
        return QStringLiteral("%1 units of value %2 are below the %3 of value %4 signed before")
            .arg(units)
            .arg(value)
            .arg(m_signedUnits)
            .arg(m_signedValue);
    }
    const Use use = m_uses.value(m_use);
    // In 128 bits: neither the measure, the sum nor the allowance may wrap.
    const unsigned __int128 limit = (unsigned __int128)use.measured +
                                    (unsigned __int128)use.measured * kAllowancePerCent / 100 +
                                    kAllowanceBytes +
                                    (unsigned __int128)use.lostFrames * kMostBytesPerLostFrame;
    // The measure runs on across connections, so units accepted on earlier ones count too: 600
    // before and 500 claimed now need a limit of at least 1100.
    if ((unsigned __int128)use.signedBefore + units > limit) {
        const QString lost = use.lostFrames == 0
                                 ? QString()
                                 : QStringLiteral(", %1 frames lost").arg(use.lostFrames);
        if (use.signedBefore == 0) {
            return QStringLiteral("%1 bytes claimed, %2 carried%3")
                .arg(units)
                .arg(use.measured)
                .arg(lost);
        }
        return QStringLiteral("%1 bytes claimed beside the %2 signed on earlier connections to "
                              "this server, %3 carried%4")
            .arg(units)
            .arg(use.signedBefore)
            .arg(use.measured)
            .arg(lost);
    }
    if (value > units) {
        return QStringLiteral("value %1 is above its %2 units").arg(value).arg(units);
    }
    // Reached only when each check has passed, so a refused claim leaves the last accepted totals
    // as they were.
    m_signedUnits = units;
    m_signedValue = value;
    return QString();
}

bool XoqReceiptMeter::isCountedFromNode(const uint8_t *ip, size_t size, quint32 tunnelAddress)
{
    constexpr size_t kDestinationOffset = 16;
    if (!ip || !Xoq::Stream::isWholeIpPacket(ip, size) || ip[0] >> 4 != 4) {
        return false;
    }
    const uint32_t destination = xoq_bendian_get32(ip + kDestinationOffset);
    // A tunnel address of 0 matches nothing, not even a packet sent to 0.0.0.0.
    if (tunnelAddress == 0 || destination != tunnelAddress) {
        return false;
    }
    // The low four bits count 32-bit words: a first byte of 0x45 gives 5 * 4 = 20 bytes.
    const size_t header = size_t(ip[0] & 0x0f) * 4;
    // The ones' complement sum of a sound header, its checksum included, is all ones.
    uint32_t sum = 0;
    for (size_t i = 0; i < header; i += 2) {
        sum += xoq_bendian_get16(ip + i);
    }
    // Folds the carries back in until 16 bits are left: 0x2FFFD becomes 0xFFFD + 2 = 0xFFFF.
    while (sum >> 16) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return sum == 0xFFFF;
}
