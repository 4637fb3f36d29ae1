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

// ip (an IPv4 packet) with its header checksum filled in, as a kernel sends it.
inline QByteArray withHeaderChecksum(QByteArray ip)
{
    const int header = (uchar(ip[0]) & 0x0f) * 4;
    ip[10] = 0;
    ip[11] = 0;
    unsigned sum = 0;
    for (int i = 0; i + 1 < header; i += 2) {
        sum += unsigned(uchar(ip[i])) << 8 | uchar(ip[i + 1]);
    }
    while (sum >> 16) {
        sum = (sum & 0xffff) + (sum >> 16);
    }
    ip[10] = char(~sum >> 8);
    ip[11] = char(~sum & 0xff);
    return ip;
}

} // namespace xoq_test

#endif
