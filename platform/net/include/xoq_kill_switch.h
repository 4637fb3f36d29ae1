#ifndef XOQ_KILL_SWITCH_H
#define XOQ_KILL_SWITCH_H

#include "xoq_net_types.h"

#include <QList>
#include <QString>

// A peer the service itself reaches outside the tunnel, over TCP: the node's stream, a control
// server.
struct XoqPeer {
    XoqPrefix host; // a whole address: /32 or /128
    quint16 port = 0;

    bool operator==(const XoqPeer &o) const { return host == o.host && port == o.port; }
    bool operator!=(const XoqPeer &o) const { return !(*this == o); }
};

// What may leave the machine outside the tunnel while the kill switch stands. Everything else that
// would leave on an interface other than the tunnel's is dropped, whatever route, bound device or
// packet info its socket names.
struct XoqKillSwitchRules {
    QString tunnelInterface;
    QList<XoqPeer> peers;
    // The tunnel's name servers: the only destinations of name lookups (53 and 853), and only
    // through the tunnel.
    QList<XoqPrefix> nameServers;
    // The tunnel's own network and gateway: never reached outside the tunnel, though they lie in
    // the LAN's private space.
    QList<XoqPrefix> tunnelNetworks;

    bool operator==(const XoqKillSwitchRules &o) const
    {
        return tunnelInterface == o.tunnelInterface && peers == o.peers &&
               nameServers == o.nameServers && tunnelNetworks == o.tunnelNetworks;
    }
};

// The kernel's packet filter as the tunnel's last word: a table of the service's own, replaced
// whole in one transaction (never half applied) and found and removed by its name alone, so
// that it outlives the process (a crash, a restart) and a later run, or the package's removal,
// takes exactly it away.
class XoqKillSwitch {
  public:
    // The table: family and name are fixed, the package's removal deletes exactly this one.
    static constexpr const char *kFamily = "inet";
    static constexpr const char *kTable = "yaltovpn";

    // The LAN's own networks that stay reachable: a fixed list (private, link-local and
    // multicast space), never what a LAN hands out, which may be as wide as half the Internet.
    static QList<XoqPrefix> lanNetworks();
    // The commands that replace the table with one for rules, as one transaction's text; empty
    // with *error when rules cannot be written (an interface name nft would misread, a peer
    // without a port).
    static QString ruleset(const XoqKillSwitchRules &rules, QString *error);
    // The commands that remove the table, there or not, as one transaction's text.
    static QString removal();

    virtual ~XoqKillSwitch();
    // raise puts the table for rules in place of any there; false with *error (and the table as
    // it was) when the kernel refuses.
    [[nodiscard]] virtual bool raise(const XoqKillSwitchRules &rules, QString *error) = 0;
    // lower removes the table; false with *error when it is still there.
    [[nodiscard]] virtual bool lower(QString *error) = 0;
    // Whether the table is there, from this run or an earlier one.
    virtual bool raised() = 0;
};

#endif
