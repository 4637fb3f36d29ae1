#ifndef XOQ_TESTS_TUNTAP_FIXTURE_H
#define XOQ_TESTS_TUNTAP_FIXTURE_H

#include "xoq_tuntap.h"
#include "xoq_kill_switch_capture.h"
#include "xoq_resolver_capture.h"
#include "xoq_route_table_capture.h"
#include "xoq_tun_device_capture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <arpa/inet.h>

#include <memory>

constexpr int kPhysIf = 2;
constexpr int kTunIf = 40;
constexpr int kBoot = 3;   // what "ip route add" marks routes with
constexpr int kKernel = 2; // the prefix routes of addresses

inline XoqRoute route(const char *dst, int prefix, const char *gw, int ifIndex, quint32 metric,
                      int protocol)
{
    XoqRoute r;
    XoqNet::fromText(QString::fromLatin1(dst), &r.destination);
    r.prefixLength = prefix;
    if (gw != nullptr) {
        XoqNet::fromText(QString::fromLatin1(gw), &r.gateway);
    }
    r.ifIndex = ifIndex;
    r.metric = metric;
    r.protocol = protocol;
    return r;
}

template <typename Route> QStringList describeSorted(const QList<Route> &routes)
{
    QStringList out;
    for (const Route &r : routes) {
        out << XoqNet::describe(r);
    }
    out.sort();
    return out;
}

inline QStringList describeAll(const QList<XoqRoute> &routes)
{
    return describeSorted(routes);
}

inline QStringList describeAll(const QList<XoqRoute6> &routes)
{
    return describeSorted(routes);
}

// An IPv6 route of the fixture's tables: unreachable without an interface.
inline XoqRoute6 route6(const char *dst, int prefix, int ifIndex, quint32 metric, int protocol)
{
    XoqRoute6 r;
    EXPECT_EQ(inet_pton(AF_INET6, dst, r.destination.data()), 1) << dst;
    r.prefixLength = prefix;
    r.unreachable = ifIndex == 0;
    r.ifIndex = ifIndex == 0 ? 1 : ifIndex;
    r.metric = metric;
    r.protocol = protocol;
    return r;
}

// TunTap over the capture layer, the machine's tables replaced by a LAN with one default route.
class TunTapFixture : public ::testing::Test {
  protected:
    void SetUp() override { install({}); }

    void install(const QList<XoqRoute> &extra, const QList<XoqRoute6> &table6 = {})
    {
        auto device = std::make_unique<XoqTunDeviceCapture>(kTunIf);
        auto routes = std::make_unique<XoqRouteTableCapture>();
        auto resolver = std::make_unique<XoqResolverCapture>();
        auto filter = std::make_unique<XoqKillSwitchCapture>();
        routes->table = {route("198.18.0.0", 24, nullptr, kPhysIf, 0, kKernel),
                         route("0.0.0.0", 0, "198.18.0.1", kPhysIf, 100, kBoot)};
        routes->table += extra;
        routes->table6 = table6;
        m_dev = device.get();
        m_table = routes.get();
        m_dns = resolver.get();
        m_filter = filter.get();
        m_scope.reset();
        m_tunTap = std::make_unique<TunTap>(std::move(device), std::move(routes),
                                            std::move(resolver), std::move(filter));
        m_scope = std::make_unique<XoqSharedScope<TunTap>>(m_tunTap.get());
    }

    TunTap &tt() { return TunTap::getInstance(); }

    // Opens the device and gives it the tunnel address, as the tunnel object does.
    void openDevice()
    {
        QString name;
        ASSERT_EQ(tt().createDevice(name), TunTap::kTunSocket);
        ASSERT_EQ(tt().assignParams("198.19.0.2", "198.19.0.1", "255.255.255.0"), 0);
    }

    TunTapConnection connection(const QString &node = QStringLiteral("198.18.1.10"))
    {
        TunTapConnection c;
        c.nodeAddress = node;
        c.nodePort = 8079;
        c.gateway = QStringLiteral("198.19.0.1");
        return c;
    }

    // The backends below belong to the TunTap, which the scope makes current.
    XoqTunDeviceCapture *m_dev = nullptr;     // not owned
    XoqRouteTableCapture *m_table = nullptr;  // not owned
    XoqResolverCapture *m_dns = nullptr;      // not owned
    XoqKillSwitchCapture *m_filter = nullptr; // not owned
    std::unique_ptr<TunTap> m_tunTap;
    std::unique_ptr<XoqSharedScope<TunTap>> m_scope;
};

#endif
