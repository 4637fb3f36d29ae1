// IP packets for tests that carry them through the tunnel: the stream delivers only bytes that
// are one whole IP packet by their own header.
#ifndef XOQ_TESTS_IP_PACKET_H
#define XOQ_TESTS_IP_PACKET_H

#include <QByteArray>

namespace xoq_test {

// body (20 bytes at least, 65535 at most) turned into an IPv4 packet: its first bytes become a
// bare 20-byte header (version 4, IHL 5) whose total length is the whole size; the rest stays.
inline QByteArray asIpv4(QByteArray body)
{
    const int size = body.size();
    body[0] = char(0x45);
    body[2] = char(size >> 8);
    body[3] = char(size & 0xff);
    return body;
}

// An IPv4 packet of size bytes, all but its header the fill byte.
inline QByteArray ipv4Packet(int size, char fill)
{
    return asIpv4(QByteArray(size, fill));
}

} // namespace xoq_test

#endif
