/*
 * Address arithmetic and text for the network types. IPv4 addresses are held in host order, so
 * masks and shifts work on them directly, and are converted only at inet_pton; IPv6 addresses stay
 * as 16 bytes in network order. The prefix makers clear the host bits, so two spellings of one
 * network give the same value.
 */
#include "xoq_net_types.h"

#include <arpa/inet.h>

XoqPrefix XoqPrefix::of4(quint32 address, int prefixLength)
{
    XoqPrefix p;
    p.prefixLength = qBound(0, prefixLength, 32);
    p.address = address & XoqNet::maskOfPrefix(p.prefixLength);
    return p;
}

XoqPrefix XoqPrefix::of6(const std::array<quint8, 16> &address, int prefixLength)
{
    XoqPrefix p;
    p.family = 6;
    p.prefixLength = qBound(0, prefixLength, 128);
    for (int i = 0; i < 16; ++i) {
        const int bits = qBound(0, p.prefixLength - 8 * i, 8);
        // bits is how many leading bits of this byte belong to the prefix. For length 10, byte 0
        // has 8 and keeps 0xFF, byte 1 has 2 and keeps 0xC0 (the low byte of 0x3FC0), and the
        // others have 0 and become zero.
        p.address6[size_t(i)] = quint8(address[size_t(i)] & (0xFF00u >> bits));
    }
    return p;
}

namespace XoqNet {

QString toText(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

bool fromText(const QString &text, quint32 *address)
{
    struct in_addr in;
    // inet_pton accepts only four decimal parts, unlike inet_aton or inet_addr, which would
    // turn a host name or "1" into some address.
    if (inet_pton(AF_INET, text.toLatin1().constData(), &in) != 1) {
        // *address is left as it was when the text is refused.
        return false;
    }
    *address = ntohl(in.s_addr);
    return true;
}

int prefixOfMask(quint32 mask)
{
    int len = 0;
    while (len < 32 && (mask & (0x80000000u >> len))) {
        ++len;
    }
    quint32 expect = len == 0 ? 0 : ~0u << (32 - len);
    return mask == expect ? len : -1;
}

quint32 maskOfPrefix(int prefixLength)
{
    // A shift by 32 is undefined for a 32-bit value, so both ends of the range are answered
    // without one.
    if (prefixLength <= 0) {
        return 0;
    }
    return prefixLength >= 32 ? ~0u : ~0u << (32 - prefixLength);
}

bool contains(quint32 destination, int prefixLength, quint32 address)
{
    const quint32 mask = maskOfPrefix(prefixLength);
    // Length 0 masks everything away, so a default route contains any address.
    return (address & mask) == (destination & mask);
}

QString describe(const XoqRoute &r)
{
    QString text = QStringLiteral("%1/%2").arg(toText(r.destination)).arg(r.prefixLength);
    // A zero gateway stands for a route straight out of the interface.
    if (r.gateway) {
        text += QStringLiteral(" via ") + toText(r.gateway);
    }
    return text + QStringLiteral(" dev %1 metric %2 proto %3")
                      .arg(r.ifIndex)
                      .arg(r.metric)
                      .arg(r.protocol);
}

QString describe(const XoqRoute6 &r)
{
    char buf[INET6_ADDRSTRLEN] = {0};
    const QString dst =
        QString::fromLatin1(inet_ntop(AF_INET6, r.destination.data(), buf, sizeof buf));
    QString text = r.unreachable
                       ? QStringLiteral("unreachable %1/%2").arg(dst).arg(r.prefixLength)
                       : QStringLiteral("%1/%2 dev %3").arg(dst).arg(r.prefixLength).arg(r.ifIndex);
    return text + QStringLiteral(" metric %1 proto %2").arg(r.metric).arg(r.protocol);
}

QString describe(const XoqPrefix &p)
{
    if (p.family == 4) {
        return QStringLiteral("%1/%2").arg(toText(p.address)).arg(p.prefixLength);
    }
    char buf[INET6_ADDRSTRLEN] = {0};
    return QStringLiteral("%1/%2")
        .arg(QString::fromLatin1(inet_ntop(AF_INET6, p.address6.data(), buf, sizeof buf)))
        .arg(p.prefixLength);
}

} // namespace XoqNet
