// What the route table's shared rules pick, and the strict address texts.
#include "xoq_route_table_capture.h"

#include <gtest/gtest.h>

namespace {

XoqRoute r(quint32 dst, int prefix, quint32 gw, int ifIndex, quint32 metric, int protocol)
{
    XoqRoute x;
    x.destination = dst;
    x.prefixLength = prefix;
    x.gateway = gw;
    x.ifIndex = ifIndex;
    x.metric = metric;
    x.protocol = protocol;
    return x;
}

TEST(RouteTable, DefaultRoutePicksTheLowestMetricOutsideTheTunnel)
{
    XoqRouteTableCapture t;
    t.table = {r(0, 0, 0xC6120001, 2, 25, 3), r(0, 0, 0xC6120101, 3, 10, 3), r(0, 0, 0, 40, 1, 212),
               r(0, 1, 0xC6120201, 4, 0, 3), r(0, 0, 0xC6120301, 5, 10, 3)};
    XoqRoute out;
    ASSERT_TRUE(t.defaultRoute(40, &out));
    EXPECT_EQ(out, t.table[1]) << "metric 10 and the earlier of the tie";
    t.table.removeAt(1);
    ASSERT_TRUE(t.defaultRoute(40, &out));
    EXPECT_EQ(out, t.table[3]);
    t.table = {r(0, 1, 0xC6120201, 4, 0, 3)};
    EXPECT_FALSE(t.defaultRoute(40, &out));
}

TEST(RouteTable, RemoveOwnTakesOnlyOurProtocol)
{
    const int own = XoqRouteTable::ownProtocol();
    XoqRouteTableCapture t;
    t.table = {r(0, 1, 0, 40, 0, own), r(0x80000000, 1, 0, 40, 0, own),
               r(0xC6120A0A, 32, 0xC6120001, 2, 0, own), r(0xC6120000, 24, 0, 2, 0, 2),
               r(0, 0, 0xC6120001, 2, 0, 3)};
    EXPECT_EQ(t.removeOwn(40), 2);
    EXPECT_EQ(t.table.size(), 3);
    int failures = -1;
    EXPECT_EQ(t.removeOwn(0, &failures), 1);
    EXPECT_EQ(failures, 0);
    for (const XoqRoute &x : t.table) {
        EXPECT_NE(x.protocol, own);
    }
}

TEST(NetTypes, AddressTextsAreStrict)
{
    struct Case {
        const char *text;
        bool ok;
        quint32 value;
    } cases[] = {
        {"198.18.0.1", true, 0xC6120001},
        {"0.0.0.0", true, 0},
        {"255.255.255.255", true, 0xFFFFFFFF},
        {"198.18.1", false, 0},
        {"1", false, 0},
        {"node.example", false, 0},
        {"", false, 0},
        {"1.2.3.4.5", false, 0},
        {"256.1.1.1", false, 0},
        {" 1.2.3.4", false, 0},
    };
    for (const Case &k : cases) {
        quint32 v = 0;
        EXPECT_EQ(XoqNet::fromText(k.text, &v), k.ok) << k.text;
        if (k.ok) {
            EXPECT_EQ(v, k.value) << k.text;
            EXPECT_EQ(XoqNet::toText(v), k.text);
        }
    }
    EXPECT_EQ(XoqNet::prefixOfMask(0xFFFFFF00), 24);
    EXPECT_EQ(XoqNet::prefixOfMask(0), 0);
    EXPECT_EQ(XoqNet::prefixOfMask(0xFFFFFFFF), 32);
    EXPECT_EQ(XoqNet::prefixOfMask(0xFF00FF00), -1);
}

} // namespace
