// The kill switch's text, without the kernel (tests/e2e/net has the table against it): what it
// refuses to write, and the one table it names.
#include "xoq_kill_switch.h"

#include <gtest/gtest.h>

namespace {

XoqPrefix v4(quint32 address, int length = 32)
{
    return XoqPrefix::of4(address, length);
}

XoqKillSwitchRules rules()
{
    XoqKillSwitchRules r;
    r.tunnelInterface = QStringLiteral("xoqtun0");
    r.peers = {{v4(0xC6336407u), 443}};
    r.nameServers = {v4(0x0A080001u)};
    r.tunnelNetworks = {v4(0x0A080000u, 24), v4(0x0A080001u)};
    return r;
}

TEST(KillSwitchText, RefusesWhatNftWouldMisread)
{
    struct Bad {
        const char *what;
        void (*spoil)(XoqKillSwitchRules *);
    };
    // Each lambda captures nothing, which lets it convert to the plain function pointer in Bad.
    // The long name has 16 letters, one more than Linux allows for an interface.
    const Bad cases[] = {
        {"a quote in the interface", [](XoqKillSwitchRules *r) { r->tunnelInterface = "a\"b"; }},
        {"a blank in the interface", [](XoqKillSwitchRules *r) { r->tunnelInterface = "a b"; }},
        {"an interface past 15 characters",
         [](XoqKillSwitchRules *r) { r->tunnelInterface = "abcdefghijklmnop"; }},
        {"a peer without a port", [](XoqKillSwitchRules *r) { r->peers[0].port = 0; }},
        {"a network as a peer",
         [](XoqKillSwitchRules *r) { r->peers[0].host = v4(0xC6336400u, 24); }},
    };
    for (const Bad &c : cases) {
        XoqKillSwitchRules r = rules();
        c.spoil(&r);
        QString error;
        EXPECT_TRUE(XoqKillSwitch::ruleset(r, &error).isEmpty()) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    // The unspoiled rules must give a text; without this check, a ruleset() that refused
    // everything would pass the loop above.
    QString error;
    EXPECT_FALSE(XoqKillSwitch::ruleset(rules(), &error).isEmpty()) << error.toStdString();
}

TEST(KillSwitchText, NamesOnlyItsOwnTable)
{
    // The package's removal deletes exactly this table once the program is gone.
    EXPECT_EQ(XoqKillSwitch::removal(), "table inet yaltovpn\ndelete table inet yaltovpn\n");
    QString error;
    const QString text = XoqKillSwitch::ruleset(rules(), &error);
    // The order matters to nft: naming the table creates it if it is missing, so the delete after
    // it does not fail on a first run.
    ASSERT_TRUE(text.startsWith(XoqKillSwitch::removal()));
    for (const QString &line : text.split('\n')) {
        if (line.startsWith(QStringLiteral("table ")) ||
            line.startsWith(QStringLiteral("delete "))) {
            EXPECT_TRUE(line.contains(QStringLiteral(" inet yaltovpn"))) << line.toStdString();
        }
    }
}

TEST(KillSwitchText, TheLanIsAFixedList)
{
    QStringList got;
    for (const XoqPrefix &p : XoqKillSwitch::lanNetworks()) {
        got << XoqNet::describe(p);
    }
    // List equality includes the order, so a network moved, added or dropped fails the test.
    const QStringList want = {"10.0.0.0/8",     "172.16.0.0/12", "192.168.0.0/16",
                              "169.254.0.0/16", "224.0.0.0/4",   "255.255.255.255/32",
                              "fe80::/10",      "fc00::/7",      "ff00::/8"};
    EXPECT_EQ(got, want);
}

} // namespace
