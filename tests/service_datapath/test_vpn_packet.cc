// What the node's VPN packets must be before the stream delivers them: a whole VPN packet of an
// op code the client takes, and for an IP packet, one whole IP packet by its own header.
#include <gtest/gtest.h>

#include <QByteArray>

#include <vector>

#include "wire_fixture.h"
#include "xoq_vpn_packet.h"

using Xoq::Stream::isWholeIpPacket;
using Xoq::Stream::Packet;

namespace {

// An ICMP echo request of 84 bytes from 198.19.0.1 to 198.19.0.2, written out field by field.
QByteArray icmpEcho()
{
    // The rows below alter this header by offset: byte 0 holds version and IHL, bytes 2 and 3 the
    // total length, here 0x0054 = 84.
    const QByteArray hdr = QByteArray::fromHex("45000054" // version 4, IHL 5, length 84
                                               "1c464000" // id, don't fragment
                                               "4001b6e0" // TTL 64, ICMP, checksum
                                               "c6130001"
                                               "c6130002");
    // 20 bytes of header, 8 of ICMP and 56 of filler make up the 84 bytes that the total length
    // states.
    return hdr + QByteArray::fromHex("0800f7ff00000000") + QByteArray(56, 'p');
}

// An ICMPv6 echo request with 8 bytes of payload behind the 40-byte header.
QByteArray icmp6Echo()
{
    // The payload length counts only the 8 bytes behind the header, so the whole packet has 48;
    // its low byte is at offset 5.
    return QByteArray::fromHex("60000000"
                               "00083a40" // payload length 8, next header 58, hop limit 64
                               "20010db8000000000000000000000001"
                               "20010db8000000000000000000000002"
                               "8000000000010001");
}

// Takes the array by value, so the shared fixture stays as it was and calls can be nested for two
// changes.
QByteArray withByte(QByteArray bytes, int at, char value)
{
    bytes[at] = value;
    return bytes;
}

struct IpRow {
    const char *name;
    QByteArray ip;
    bool whole;
};

} // namespace

TEST(VpnPacket, WholeIpPacketsByTheirOwnHeader)
{
    const QByteArray v4 = icmpEcho();
    const QByteArray v6 = icmp6Echo();
    // The stated length has to match exactly: 0x53 in byte 3 states 83 for 84 bytes and fails just
    // as 85 does, and 0x01 in byte 2 makes 0x0154 = 340, which shows that the high byte counts
    // too. IHL 15 means 60 header bytes where the packet has 20. With 0x65 the first byte names
    // IPv6, so bytes 4 and 5, 0x1c46, stand for a payload length of 7238.
    const std::vector<IpRow> rows = {
        {"IPv4", v4, true},
        {"IPv4 with options (IHL 6)", withByte(withByte(v4, 0, 0x46), 3, 0x54), true},
        {"IPv6", v6, true},
        {"IPv4 header alone", withByte(v4.left(20), 3, 20), true},
        {"nothing", QByteArray(), false},
        {"version 5", withByte(v4, 0, 0x55), false},
        {"version 0", withByte(v4, 0, 0x05), false},
        {"IHL 4", withByte(v4, 0, 0x44), false},
        {"IHL 15 past the total length of 20", withByte(withByte(v4.left(20), 3, 20), 0, 0x4f),
         false},
        {"total length one more", withByte(v4, 3, 0x55), false},
        {"total length one less", withByte(v4, 3, 0x53), false},
        {"total length 256 more", withByte(v4, 2, 0x01), false},
        {"cut short", v4.left(83), false},
        {"19 bytes", withByte(v4.left(19), 3, 19), false},
        {"IPv6 payload length one more", withByte(v6, 5, 0x09), false},
        {"IPv6 header cut", v6.left(39), false},
        {"IPv6 version in an IPv4 header", withByte(v4, 0, 0x65), false},
    };
    for (const IpRow &row : rows) {
        EXPECT_EQ(isWholeIpPacket(reinterpret_cast<const uint8_t *>(row.ip.constData()),
                                  size_t(row.ip.size())),
                  row.whole)
            << row.name;
    }
}

TEST(VpnPacket, SoundIncomingPackets)
{
    struct Row {
        const char *name;
        wire::Bytes bytes;
        bool sound;
    };
    const QByteArray ip = icmpEcho();
    // Bytes behind the op data are allowed here, so the IP check has to go by the op data size and
    // not by the buffer. A size of 2^32-1 plus the 20-byte header would wrap to 19 in 32 bits and
    // seem to fit. The letter i is 0x69, so that filler starts like IPv6 but its length does not
    // match. 0x1BD shares its low byte with 0xBD and must still be refused.
    const std::vector<Row> rows = {
        {"an IP packet", wire::vpnPacket(0xBD, ip), true},
        {"an IP packet with bytes behind it", wire::vpnPacket(0xBD, ip).raw(QByteArray("junk")),
         true},
        {"an address reply", wire::vpnPacket(0xB3, QByteArray(8, '\1')), true},
        {"forwarded data", wire::vpnPacket(0xAD, QByteArray("abc"), -1, 5), true},
        {"an IP packet that is none", wire::vpnPacket(0xBD, QByteArray(84, 'i')), false},
        {"an empty IP packet", wire::vpnPacket(0xBD, QByteArray()), false},
        {"an IP packet cut by its op data size", wire::vpnPacket(0xBD, ip, ip.size() - 1), false},
        {"op data size past the data", wire::vpnPacket(0xBD, ip, ip.size() + 1), false},
        {"op data size 2^32-1", wire::vpnPacket(0xB3, QByteArray(8, '\1'), 0xffffffff), false},
        {"header of 19 bytes", wire::Bytes().le32(0).le32(0xB3).le32(0).le32(0).zeros(3), false},
        {"an op code the client sends", wire::vpnPacket(0xBC, ip), false},
        {"an unknown op code", wire::vpnPacket(0x1BD, ip), false},
    };
    for (const Row &row : rows) {
        // qba() builds a new array, and the check gets only a pointer into it, so the array is
        // kept in a variable.
        const QByteArray b = row.bytes.qba();
        EXPECT_EQ(Packet::isSoundIncoming(reinterpret_cast<const uint8_t *>(b.constData()),
                                          size_t(b.size())),
                  row.sound)
            << row.name;
    }
}
