// The table's rules, in the order the kernel meets them: what the machine itself needs (the
// loopback, the service's own peers), the name lookups (into the tunnel, to its servers, or
// nowhere), the tunnel, what keeps a link alive (DHCP, neighbour and router discovery, MLD), and
// the LAN's own networks but the tunnel's; the chains' policy drops the rest. Output and forward
// share the rules, so that nothing routed through the machine goes around them.
#include "xoq_kill_switch.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

/* clang-format off */
// RFC 1918, link-local, multicast and the limited broadcast; IPv6 link-local, unique local and
// multicast.
const XoqPrefix kLan4[] = {
    XoqPrefix::of4(0x0A000000u, 8),  XoqPrefix::of4(0xAC100000u, 12),
    XoqPrefix::of4(0xC0A80000u, 16), XoqPrefix::of4(0xA9FE0000u, 16),
    XoqPrefix::of4(0xE0000000u, 4),  XoqPrefix::of4(0xFFFFFFFFu, 32),
};
const XoqPrefix kLan6[] = {
    XoqPrefix::of6({0xFE, 0x80}, 10), XoqPrefix::of6({0xFC}, 7), XoqPrefix::of6({0xFF}, 8),
};
/* clang-format on */

// The lookups' ports: plain DNS, and DNS over TLS.
const char *const kLookupPorts = "{ 53, 853 }";

// A prefix as nft writes an element: a whole address without its length.
QString element(const XoqPrefix &p)
{
    QString text = XoqNet::describe(p);
    const int whole = p.family == 4 ? 32 : 128;
    if (p.prefixLength == whole) {
        text.truncate(text.lastIndexOf(QLatin1Char('/')));
    }
    return text;
}

QString set(const char *name, const char *type, bool interval, const QStringList &elements)
{
    QString text =
        QStringLiteral("    set %1 { type %2;").arg(QLatin1String(name), QLatin1String(type));
    if (interval) {
        // Overlapping elements (a network and its gateway) are merged, not refused.
        text += QStringLiteral(" flags interval; auto-merge;");
    }
    if (!elements.isEmpty()) {
        text += QStringLiteral(" elements = { %1 };").arg(elements.join(QStringLiteral(", ")));
    }
    return text + QStringLiteral(" }\n");
}

QStringList elementsOf(const QList<XoqPrefix> &prefixes, int family)
{
    QStringList out;
    for (const XoqPrefix &p : prefixes) {
        if (p.family == family && !out.contains(element(p))) {
            out << element(p);
        }
    }
    return out;
}

QStringList peersOf(const QList<XoqPeer> &peers, int family)
{
    QStringList out;
    for (const XoqPeer &p : peers) {
        const QString e = element(p.host) + QStringLiteral(" . ") + QString::number(p.port);
        if (p.host.family == family && !out.contains(e)) {
            out << e;
        }
    }
    return out;
}

bool validInterface(const QString &name)
{
    static const QRegularExpression kName(QStringLiteral("^[A-Za-z0-9_.-]{1,15}$"));
    return kName.match(name).hasMatch();
}

bool fail(QString *error, const QString &why)
{
    if (error != nullptr) {
        *error = why;
    }
    return false;
}

bool valid(const XoqKillSwitchRules &rules, QString *error)
{
    if (!rules.tunnelInterface.isEmpty() && !validInterface(rules.tunnelInterface)) {
        return fail(error,
                    QStringLiteral("not an interface name: \"%1\"").arg(rules.tunnelInterface));
    }
    for (const XoqPeer &p : rules.peers) {
        if (p.port == 0 || p.host.prefixLength != (p.host.family == 4 ? 32 : 128)) {
            return fail(
                error,
                QStringLiteral("not a peer: %1 port %2").arg(XoqNet::describe(p.host)).arg(p.port));
        }
    }
    return true;
}

QString allowedChain(const XoqKillSwitchRules &rules)
{
    const QString tun = QStringLiteral("oifname \"%1\" ").arg(rules.tunnelInterface);
    QString text = QStringLiteral("    chain allowed {\n"
                                  "        oifname \"lo\" accept\n"
                                  "        ip daddr . tcp dport @peers4 accept\n"
                                  "        ip6 daddr . tcp dport @peers6 accept\n"
                                  "        meta l4proto { tcp, udp } th dport %1 goto lookups\n")
                       .arg(QLatin1String(kLookupPorts));
    if (!rules.tunnelInterface.isEmpty()) {
        text += QStringLiteral("        ") + tun + QStringLiteral("accept\n");
    }
    text += QStringLiteral(
        "        udp sport 68 udp dport 67 accept\n"
        "        ip6 daddr ff02::1:2 udp sport 546 udp dport 547 accept\n"
        "        icmpv6 type { nd-router-solicit, nd-neighbor-solicit, nd-neighbor-advert, "
        "mld-listener-query, mld-listener-report, mld-listener-done, mld2-listener-report } "
        "accept\n"
        "        ip daddr @tunnel4 drop\n"
        "        ip6 daddr @tunnel6 drop\n"
        "        ip daddr @lan4 accept\n"
        "        ip6 daddr @lan6 accept\n"
        "    }\n");
    return text;
}

QString lookupsChain(const XoqKillSwitchRules &rules)
{
    QString text = QStringLiteral("    chain lookups {\n");
    if (!rules.tunnelInterface.isEmpty()) {
        const QString tun = QStringLiteral("oifname \"%1\" ").arg(rules.tunnelInterface);
        text += QStringLiteral("        ") + tun + QStringLiteral("ip daddr @servers4 accept\n");
        text += QStringLiteral("        ") + tun + QStringLiteral("ip6 daddr @servers6 accept\n");
    }
    return text + QStringLiteral("        drop\n    }\n");
}

QString hook(const char *name)
{
    return QStringLiteral("    chain %1 {\n"
                          "        type filter hook %1 priority filter; policy drop;\n"
                          "        jump allowed\n"
                          "    }\n")
        .arg(QLatin1String(name));
}

} // namespace

XoqKillSwitch::~XoqKillSwitch() = default;

QList<XoqPrefix> XoqKillSwitch::lanNetworks()
{
    QList<XoqPrefix> out;
    for (const XoqPrefix &p : kLan4) {
        out << p;
    }
    for (const XoqPrefix &p : kLan6) {
        out << p;
    }
    return out;
}

QString XoqKillSwitch::removal()
{
    // Declaring the table first makes the delete find one, whether or not it was there.
    const QString name = QStringLiteral("%1 %2").arg(QLatin1String(kFamily), QLatin1String(kTable));
    return QStringLiteral("table %1\ndelete table %1\n").arg(name);
}

QString XoqKillSwitch::ruleset(const XoqKillSwitchRules &rules, QString *error)
{
    if (!valid(rules, error)) {
        return QString();
    }
    const QList<XoqPrefix> lan = lanNetworks();
    QString text = removal();
    text += QStringLiteral("table %1 %2 {\n").arg(QLatin1String(kFamily), QLatin1String(kTable));
    text += set("peers4", "ipv4_addr . inet_service", false, peersOf(rules.peers, 4));
    text += set("peers6", "ipv6_addr . inet_service", false, peersOf(rules.peers, 6));
    text += set("servers4", "ipv4_addr", false, elementsOf(rules.nameServers, 4));
    text += set("servers6", "ipv6_addr", false, elementsOf(rules.nameServers, 6));
    text += set("tunnel4", "ipv4_addr", true, elementsOf(rules.tunnelNetworks, 4));
    text += set("tunnel6", "ipv6_addr", true, elementsOf(rules.tunnelNetworks, 6));
    text += set("lan4", "ipv4_addr", true, elementsOf(lan, 4));
    text += set("lan6", "ipv6_addr", true, elementsOf(lan, 6));
    text += lookupsChain(rules);
    text += allowedChain(rules);
    text += hook("output");
    text += hook("forward");
    return text + QStringLiteral("}\n");
}
