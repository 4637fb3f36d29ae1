// The kill switch's table against the kernel, in a network namespace this test makes for itself
// (one thread enters it; it goes when that thread ends): a LAN link with a public and a private
// network and the default route, a tunnel link, and a LAN route that covers the tunnel's gateway.
// Each case sends one packet and sees whether the filter let it leave: a packet the output hook
// drops fails its send with EPERM. The routes of the namespace would send every case somewhere;
// only the filter stands between them. Needs root; skips elsewhere.
#include "xoq_kill_switch_nft.h"

#include <gtest/gtest.h>

#include <QString>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <net/if.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const char *const kLan = "lan0";
const char *const kTun = "xoqtun0";

// The namespace's links and routes, made with iproute2 from inside it.
const char *const kSetUp[] = {
    "ip link set lo up",
    "ip link add lan0 type veth peer name lan1",
    "ip link set lan1 up",
    "ip link set lan0 up",
    "ip addr add 203.0.113.2/24 dev lan0",
    "ip addr add 192.168.7.2/24 dev lan0",
    "ip -6 addr add 2001:db8:7::2/64 dev lan0 nodad",
    "ip route add default via 203.0.113.1 dev lan0",
    "ip -6 route add default via 2001:db8:7::1 dev lan0",
    "ip link add xoqtun0 type veth peer name xoqtun1",
    "ip link set xoqtun1 up",
    "ip link set xoqtun0 up",
    "ip addr add 10.8.0.2/24 dev xoqtun0",
    // The LAN's route to the tunnel's gateway, which is its name server.
    "ip route add 10.8.0.1/32 via 192.168.7.1 dev lan0",
};

XoqPrefix v4(const char *text, int length = 32)
{
    quint32 a = 0;
    XoqNet::fromText(QString::fromLatin1(text), &a);
    return XoqPrefix::of4(a, length);
}

XoqKillSwitchRules productRules()
{
    XoqKillSwitchRules r;
    r.tunnelInterface = QString::fromLatin1(kTun);
    r.peers = {{v4("198.51.100.7"), 443}, {v4("198.51.100.9"), 80}};
    r.nameServers = {v4("10.8.0.1")};
    r.tunnelNetworks = {v4("10.8.0.0", 24), v4("10.8.0.1")};
    return r;
}

enum class Kind { Udp, Tcp, Icmp6 };

struct Case {
    const char *what;
    Kind kind;
    const char *address;
    int port;           // for ICMPv6 its type
    const char *device; // SO_BINDTODEVICE, or nullptr
    int sourcePort;     // 0: any
    bool leaves;
};

/* clang-format off */
const Case kCases[] = {
    {"a public host by the default route",      Kind::Udp, "8.8.8.8", 9, nullptr, 0, false},
    {"a public host by the tunnel",             Kind::Udp, "8.8.8.8", 9, kTun, 0, true},
    {"a public host bound to the LAN link",     Kind::Udp, "8.8.8.8", 9, kLan, 0, false},
    {"a host of the LAN's public network",      Kind::Udp, "203.0.113.50", 9, nullptr, 0, false},
    {"a host of the LAN's private network",     Kind::Udp, "192.168.7.50", 9, nullptr, 0, true},
    {"shared address space is no LAN's",        Kind::Udp, "100.64.0.1", 9, nullptr, 0, false},
    {"link-local",                              Kind::Udp, "169.254.1.1", 9, nullptr, 0, true},
    {"multicast",                               Kind::Udp, "224.0.0.251", 5353, nullptr, 0, true},
    {"the loopback",                            Kind::Udp, "127.0.0.1", 9, nullptr, 0, true},
    {"the node's stream",                       Kind::Tcp, "198.51.100.7", 443, nullptr, 0, true},
    {"the node on another port",                Kind::Tcp, "198.51.100.7", 444, nullptr, 0, false},
    {"a control server",                        Kind::Tcp, "198.51.100.9", 80, nullptr, 0, true},
    {"the LAN's resolver",                      Kind::Udp, "192.168.7.1", 53, nullptr, 0, false},
    {"the LAN's resolver over TLS",             Kind::Tcp, "192.168.7.1", 853, nullptr, 0, false},
    {"the LAN's resolver over TCP",             Kind::Tcp, "192.168.7.1", 53, nullptr, 0, false},
    {"the tunnel's server by the LAN's route",  Kind::Udp, "10.8.0.1", 53, nullptr, 0, false},
    {"the tunnel's server through the tunnel",  Kind::Udp, "10.8.0.1", 53, kTun, 0, true},
    {"another server through the tunnel",       Kind::Udp, "1.1.1.1", 53, kTun, 0, false},
    {"the tunnel's gateway by the LAN's route", Kind::Udp, "10.8.0.1", 9, nullptr, 0, false},
    {"a DHCP client's request",                 Kind::Udp, "203.0.113.1", 67, kLan, 68, true},
    {"a global host of the LAN's /64",          Kind::Udp, "2001:db8:7::50", 9, nullptr, 0, false},
    {"unique local",                            Kind::Udp, "fd00::1", 9, nullptr, 0, true},
    {"IPv6 multicast",                          Kind::Udp, "ff02::fb", 5353, kLan, 0, true},
    {"a neighbour solicitation to a global one", Kind::Icmp6, "2001:db8:7::50", ND_NEIGHBOR_SOLICIT, nullptr, 0, true},
    {"a router solicitation",                   Kind::Icmp6, "ff02::2", ND_ROUTER_SOLICIT, kLan, 0, true},
    {"an echo request to a global one",         Kind::Icmp6, "2001:db8:7::50", ICMP6_ECHO_REQUEST, nullptr, 0, false},
    // Each block of the list alone, not the wider network it starts: 10.0.0.0/7 is 11.0.0.0/8 too.
    {"just past 10.0.0.0/8",                    Kind::Udp, "11.0.0.1", 9, nullptr, 0, false},
    {"just past 172.16.0.0/12",                 Kind::Udp, "172.32.0.1", 9, nullptr, 0, false},
    {"just past 192.168.0.0/16",                Kind::Udp, "192.169.0.1", 9, nullptr, 0, false},
    {"just past 169.254.0.0/16",                Kind::Udp, "169.255.0.1", 9, nullptr, 0, false},
    {"just past fc00::/7",                      Kind::Udp, "fe00::1", 9, nullptr, 0, false},
};
/* clang-format on */

// Fills a socket address for text and port; its family, or 0 when text is no address.
int addressOf(const char *text, int port, sockaddr_storage *out, socklen_t *length)
{
    memset(out, 0, sizeof *out);
    auto *in4 = reinterpret_cast<sockaddr_in *>(out);
    auto *in6 = reinterpret_cast<sockaddr_in6 *>(out);
    if (inet_pton(AF_INET, text, &in4->sin_addr) == 1) {
        in4->sin_family = AF_INET;
        in4->sin_port = htons(uint16_t(port));
        *length = sizeof *in4;
        return AF_INET;
    }
    if (inet_pton(AF_INET6, text, &in6->sin6_addr) == 1) {
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(uint16_t(port));
        *length = sizeof *in6;
        return AF_INET6;
    }
    return 0;
}

bool bindSource(int s, int family, int port)
{
    sockaddr_storage any;
    socklen_t length = 0;
    addressOf(family == AF_INET ? "0.0.0.0" : "::", port, &any, &length);
    return bind(s, reinterpret_cast<sockaddr *>(&any), length) == 0;
}

// Sends the case's packet: 0 when it left, the send's errno when it did not.
int sendOne(const Case &c)
{
    sockaddr_storage to;
    socklen_t length = 0;
    const int family = addressOf(c.address, c.kind == Kind::Udp ? c.port : 0, &to, &length);
    const int type = c.kind == Kind::Udp ? SOCK_DGRAM : SOCK_RAW;
    const int protocol = c.kind == Kind::Tcp   ? IPPROTO_TCP
                         : c.kind == Kind::Udp ? 0
                                               : (family == AF_INET6 ? IPPROTO_ICMPV6 : -1);
    const int s = socket(family, type | SOCK_CLOEXEC | SOCK_NONBLOCK, protocol);
    if (s < 0) {
        return errno;
    }
    const int on = 1;
    (void)setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    if (c.device != nullptr) {
        (void)setsockopt(s, SOL_SOCKET, SO_BINDTODEVICE, c.device, socklen_t(strlen(c.device)));
    }
    if (family == AF_INET6 && c.device != nullptr) {
        reinterpret_cast<sockaddr_in6 *>(&to)->sin6_scope_id = if_nametoindex(c.device);
    }
    int result = 0;
    // A TCP segment goes out of a raw socket: a SYN that a connect sends and the filter drops
    // fails no call, it is only sent again later.
    unsigned char body[24] = {};
    if (c.kind == Kind::Tcp) {
        body[2] = uint8_t(c.port >> 8);
        body[3] = uint8_t(c.port);
        body[12] = 5 << 4; // header length: five words
        body[13] = 0x02;   // SYN
    } else {
        body[0] = uint8_t(c.port);
    }
    const size_t size = c.kind == Kind::Tcp ? 20 : sizeof body;
    if (c.sourcePort != 0 && !bindSource(s, family, c.sourcePort)) {
        result = errno;
    } else if (sendto(s, body, size, 0, reinterpret_cast<sockaddr *>(&to), length) < 0) {
        result = errno;
    }
    close(s);
    return result;
}

// Runs body in a network namespace of its own, on a thread of its own; false with *why when the
// namespace cannot be made or set up.
bool inNamespace(const std::function<void()> &body, std::string *why)
{
    bool made = false;
    std::thread t([&] {
        if (unshare(CLONE_NEWNET) != 0) {
            *why = std::string("no network namespace of its own: ") + strerror(errno);
            return;
        }
        for (const char *step : kSetUp) {
            // system() forks from this thread, so the command runs in its namespace.
            if (std::system((std::string(step) + " 2>&1").c_str()) != 0) {
                *why = std::string("could not set the namespace up: ") + step;
                return;
            }
        }
        made = true;
        body();
    });
    t.join();
    return made;
}

class KillSwitchKernel : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs root for a network namespace and its packet filter";
        }
    }
    void run(const std::function<void()> &body)
    {
        std::string why;
        if (!inNamespace(body, &why)) {
            GTEST_SKIP() << why;
        }
    }
};

TEST_F(KillSwitchKernel, LetsOutOnlyWhatItsRulesName)
{
    run([] {
        XoqKillSwitchNft filter;
        QString error;
        ASSERT_TRUE(filter.raise(productRules(), &error)) << error.toStdString();
        for (const Case &c : kCases) {
            const int err = sendOne(c);
            if (c.leaves) {
                EXPECT_EQ(err, 0) << c.what << ": " << strerror(err);
            } else {
                EXPECT_EQ(err, EPERM) << c.what << ": " << (err == 0 ? "left" : strerror(err));
            }
        }
    });
}

TEST_F(KillSwitchKernel, ReplacedWholeFoundAndRemovedByItsName)
{
    run([] {
        XoqKillSwitchNft filter;
        QString error;
        EXPECT_FALSE(filter.raised());
        ASSERT_TRUE(filter.raise(productRules(), &error)) << error.toStdString();
        // Another program's table beside ours is none of ours to touch.
        ASSERT_EQ(std::system("nft add table inet other"), 0);
        XoqKillSwitchRules moved = productRules();
        moved.peers = {{v4("198.51.100.8"), 443}};
        ASSERT_TRUE(filter.raise(moved, &error)) << error.toStdString();
        const Case oldNode{"", Kind::Tcp, "198.51.100.7", 443, nullptr, 0, false};
        const Case newNode{"", Kind::Tcp, "198.51.100.8", 443, nullptr, 0, true};
        EXPECT_EQ(sendOne(oldNode), EPERM) << "the old node stays allowed beside the new one";
        EXPECT_EQ(sendOne(newNode), 0);
        EXPECT_TRUE(filter.raised());
        ASSERT_TRUE(filter.lower(&error)) << error.toStdString();
        EXPECT_FALSE(filter.raised());
        EXPECT_EQ(sendOne(kCases[0]), 0) << "the default route is free again";
        EXPECT_EQ(std::system("nft list table inet other > /dev/null"), 0);
        // Lowering what is not there is no failure.
        EXPECT_TRUE(filter.lower(&error)) << error.toStdString();
    });
}

TEST_F(KillSwitchKernel, ARefusedChangeLeavesTheTableAsItWas)
{
    run([] {
        XoqKillSwitchNft filter;
        QString error;
        ASSERT_TRUE(filter.raise(productRules(), &error)) << error.toStdString();
        // The kernel refuses the batch at its end (a chain that jumps to itself), after the
        // delete and the new table: none of it may have taken effect.
        XoqKillSwitchRules moved = productRules();
        moved.peers.clear();
        const QString text = XoqKillSwitch::ruleset(moved, &error) +
                             QStringLiteral("add rule inet yaltovpn allowed jump allowed\n");
        EXPECT_FALSE(XoqKillSwitchNft::apply(text, &error));
        EXPECT_FALSE(error.isEmpty());
        XoqKillSwitchRules bad = productRules();
        bad.tunnelInterface = QStringLiteral("no\"quote");
        EXPECT_FALSE(filter.raise(bad, &error)) << "an interface name nft would misread";
        EXPECT_TRUE(filter.raised());
        EXPECT_EQ(sendOne(kCases[0]), EPERM) << "the table went with the refused change";
        EXPECT_EQ(sendOne(kCases[9]), 0) << "the node's stream went with the refused change";
        ASSERT_TRUE(filter.lower(&error));
    });
}

} // namespace
