// The guard over rtnetlink: policy rules of our route protocol, all ahead of the main table's
// rule, and the tunnel's own table. Routes of another link, however specific, are looked up only
// for the exempted networks; everything else finds the tunnel or the table's unreachable route,
// also when the tunnel device is gone (a crash, a restart), since table and rules outlive the
// process.
//
// The kernel checks the gateway of a new main-table route (a DHCP client's default route after a
// roam) by a lookup through the rules, asking for routes of at least link scope. The tunnel's
// table holds only routes of global scope, which that lookup passes by, so the gateway is found
// on its link in the main table; an IPv4 unreachable rule would refuse it ("invalid gateway"), or
// a link-scope route would put the new default route on the tunnel device.
#include "xoq_route_table_linux.h"

#include "xoq_nl_socket.h"

#include <linux/fib_rules.h>
#include <linux/rtnetlink.h>
#include <netlink/route/addr.h>
#include <netlink/route/route.h>
#include <netlink/route/rule.h>
#include <sys/socket.h>

#include <functional>

namespace {

// The exemptions' rules; the tunnel's table after them, the unreachable rules last.
constexpr uint32_t kExemptPriority = XOQ_GUARD_PRIORITY;
constexpr uint32_t kTablePriority = XOQ_GUARD_PRIORITY + 1;
constexpr uint32_t kUnreachablePriority = XOQ_GUARD_PRIORITY + 2;
constexpr uint32_t kGuardTable = XOQ_GUARD_TABLE;

// A rule of ours; nullptr when out of memory or when dst cannot be built.
rtnl_rule *makeRule(int family, uint32_t priority, uint8_t action, uint32_t table,
                    const XoqPrefix *dst)
{
    rtnl_rule *rule = rtnl_rule_alloc();
    if (rule == nullptr) {
        return nullptr;
    }
    rtnl_rule_set_family(rule, family);
    rtnl_rule_set_prio(rule, priority);
    rtnl_rule_set_action(rule, action);
    if (action == FR_ACT_TO_TBL) {
        rtnl_rule_set_table(rule, table);
    }
    (void)rtnl_rule_set_protocol(rule, static_cast<uint8_t>(XoqRouteTable::ownProtocol()));
    if (dst != nullptr) {
        nl_addr *a = dst->family == 4 ? XoqNlSocket::ipv4(dst->address, dst->prefixLength)
                                      : XoqNlSocket::ipv6(dst->address6, dst->prefixLength);
        const int err = a != nullptr ? rtnl_rule_set_dst(rule, a) : -1;
        nl_addr_put(a);
        if (err < 0) {
            rtnl_rule_put(rule);
            return nullptr;
        }
    }
    return rule;
}

rtnl_rule *exemptRule(const XoqPrefix &network)
{
    return makeRule(network.family == 4 ? AF_INET : AF_INET6, kExemptPriority, FR_ACT_TO_TBL,
                    RT_TABLE_MAIN, &network);
}

XoqNetResult addRule(const XoqNlSocket &sk, rtnl_rule *rule, QString *error)
{
    return sk.send(rule, rtnl_rule_add, rtnl_rule_put, NLM_F_EXCL, error);
}

bool deleteRule(const XoqNlSocket &sk, rtnl_rule *rule, QString *error)
{
    return sk.send(rule, rtnl_rule_delete, rtnl_rule_put, 0, error) == XoqNetResult::Ok;
}

// Visits every rule of our protocol; false with *error when the rules cannot be read.
bool forEachOwnRule(const XoqNlSocket &sk, QString *error,
                    const std::function<void(rtnl_rule *)> &visit)
{
    if (sk.get() == nullptr) {
        return XoqNlSocket::fail(error, sk.error());
    }
    nl_cache *cache = nullptr;
    if (!XoqNlSocket::succeeded(rtnl_rule_alloc_cache(sk.get(), AF_UNSPEC, &cache), error)) {
        return false;
    }
    for (nl_object *o = nl_cache_get_first(cache); o != nullptr; o = nl_cache_get_next(o)) {
        rtnl_rule *rule = reinterpret_cast<rtnl_rule *>(o);
        uint8_t protocol = 0;
        if (rtnl_rule_get_protocol(rule, &protocol) >= 0 &&
            protocol == XoqRouteTable::ownProtocol()) {
            visit(rule);
        }
    }
    nl_cache_free(cache);
    return true;
}

// A default route of the tunnel's table: through the device, or unreachable (tunIfIndex 0) at
// the lowest preference, for when the device is gone.
rtnl_route *tableDefault(int tunIfIndex)
{
    rtnl_route *route = rtnl_route_alloc();
    nl_addr *dst = XoqNlSocket::ipv4(0, 0);
    rtnl_nexthop *hop = tunIfIndex > 0 ? rtnl_route_nh_alloc() : nullptr;
    if (route == nullptr || dst == nullptr || (tunIfIndex > 0 && hop == nullptr)) {
        rtnl_route_put(route);
        nl_addr_put(dst);
        if (hop != nullptr) {
            rtnl_route_nh_free(hop);
        }
        return nullptr;
    }
    rtnl_route_set_family(route, AF_INET);
    rtnl_route_set_table(route, kGuardTable);
    rtnl_route_set_type(route, tunIfIndex > 0 ? RTN_UNICAST : RTN_UNREACHABLE);
    rtnl_route_set_protocol(route, static_cast<uint8_t>(XoqRouteTable::ownProtocol()));
    rtnl_route_set_scope(route, RT_SCOPE_UNIVERSE);
    rtnl_route_set_dst(route, dst);
    nl_addr_put(dst);
    if (hop != nullptr) {
        rtnl_route_nh_set_ifindex(hop, tunIfIndex);
        rtnl_route_add_nexthop(route, hop);
    } else {
        rtnl_route_set_priority(route, UINT32_MAX);
    }
    return route;
}

// Whether the tunnel's table holds its unreachable default route.
bool tableUnreachable(const XoqNlSocket &sk)
{
    nl_cache *cache = nullptr;
    if (sk.get() == nullptr || rtnl_route_alloc_cache(sk.get(), AF_INET, 0, &cache) < 0) {
        return false;
    }
    bool found = false;
    for (nl_object *o = nl_cache_get_first(cache); o != nullptr; o = nl_cache_get_next(o)) {
        rtnl_route *route = reinterpret_cast<rtnl_route *>(o);
        nl_addr *dst = rtnl_route_get_dst(route);
        found = found || (rtnl_route_get_table(route) == kGuardTable &&
                          rtnl_route_get_type(route) == RTN_UNREACHABLE &&
                          (dst == nullptr || nl_addr_get_prefixlen(dst) == 0));
    }
    nl_cache_free(cache);
    return found;
}

} // namespace

bool XoqRouteTableLinux::raiseGuard(int tunIfIndex, QString *error)
{
    XoqNlSocket sk;
    if (sk.get() == nullptr) {
        return XoqNlSocket::fail(error, sk.error());
    }
    bool all = true;
    if (tunIfIndex > 0) {
        rtnl_route *route = tableDefault(tunIfIndex);
        // The device's default replaces one through an earlier device, which went with it.
        const int err = route != nullptr ? rtnl_route_add(sk.get(), route, NLM_F_REPLACE) : -1;
        rtnl_route_put(route);
        all = (route != nullptr && XoqNlSocket::succeeded(err, error)) && all;
    }
    all = sk.send(tableDefault(0), rtnl_route_add, rtnl_route_put, NLM_F_EXCL, error) !=
              XoqNetResult::Failed &&
          all;
    all = addRule(sk, makeRule(AF_INET, kTablePriority, FR_ACT_TO_TBL, kGuardTable, nullptr),
                  error) != XoqNetResult::Failed &&
          all;
    all = addRule(sk, makeRule(AF_INET6, kUnreachablePriority, FR_ACT_UNREACHABLE, 0, nullptr),
                  error) != XoqNetResult::Failed &&
          all;
    return all;
}

bool XoqRouteTableLinux::guardRaised()
{
    XoqNlSocket sk;
    bool ipv6 = false;
    (void)forEachOwnRule(sk, nullptr, [&ipv6](rtnl_rule *rule) {
        ipv6 = ipv6 || (rtnl_rule_get_family(rule) == AF_INET6 &&
                        rtnl_rule_get_prio(rule) == kUnreachablePriority &&
                        rtnl_rule_get_action(rule) == FR_ACT_UNREACHABLE);
    });
    return ipv6 && tableUnreachable(sk);
}

XoqNetResult XoqRouteTableLinux::exempt(const XoqPrefix &network, QString *error)
{
    XoqNlSocket sk;
    return addRule(sk, sk.get() ? exemptRule(network) : nullptr, error);
}

bool XoqRouteTableLinux::unexempt(const XoqPrefix &network, QString *error)
{
    XoqNlSocket sk;
    return deleteRule(sk, sk.get() ? exemptRule(network) : nullptr, error);
}

QList<XoqPrefix> XoqRouteTableLinux::exemptions(QString *error)
{
    XoqNlSocket sk;
    QList<XoqPrefix> out;
    (void)forEachOwnRule(sk, error, [&out](rtnl_rule *rule) {
        nl_addr *dst = rtnl_rule_get_dst(rule);
        if (rtnl_rule_get_prio(rule) != kExemptPriority || dst == nullptr) {
            return;
        }
        const int length = static_cast<int>(nl_addr_get_prefixlen(dst));
        out.append(nl_addr_get_family(dst) == AF_INET
                       ? XoqPrefix::of4(XoqNlSocket::ipv4Of(dst), length)
                       : XoqPrefix::of6(XoqNlSocket::ipv6Of(dst), length));
    });
    return out;
}

int XoqRouteTableLinux::lowerGuard()
{
    XoqNlSocket sk;
    if (sk.get() == nullptr) {
        return 1;
    }
    int failures = 0;
    QList<nl_object *> found;
    const auto keep = [&found](nl_object *o) {
        nl_object_get(o);
        found.append(o);
    };
    if (!forEachOwnRule(sk, nullptr,
                        [&keep](rtnl_rule *r) { keep(reinterpret_cast<nl_object *>(r)); })) {
        ++failures;
    }
    for (nl_object *o : found) {
        if (rtnl_rule_delete(sk.get(), reinterpret_cast<rtnl_rule *>(o), 0) < 0) {
            ++failures;
        }
        nl_object_put(o);
    }
    nl_cache *cache = nullptr;
    if (rtnl_route_alloc_cache(sk.get(), AF_UNSPEC, 0, &cache) < 0) {
        return failures + 1;
    }
    for (nl_object *o = nl_cache_get_first(cache); o != nullptr; o = nl_cache_get_next(o)) {
        rtnl_route *route = reinterpret_cast<rtnl_route *>(o);
        if (rtnl_route_get_table(route) == kGuardTable &&
            rtnl_route_delete(sk.get(), route, 0) < 0) {
            ++failures;
        }
    }
    nl_cache_free(cache);
    return failures;
}

QList<XoqPrefix> XoqRouteTableLinux::linkNetworks(int excludeIfIndex, QString *error)
{
    XoqNlSocket sk;
    QList<XoqPrefix> out;
    if (sk.get() == nullptr) {
        XoqNlSocket::fail(error, sk.error());
        return out;
    }
    nl_cache *cache = nullptr;
    if (!XoqNlSocket::succeeded(rtnl_addr_alloc_cache(sk.get(), &cache), error)) {
        return out;
    }
    for (nl_object *o = nl_cache_get_first(cache); o != nullptr; o = nl_cache_get_next(o)) {
        rtnl_addr *a = reinterpret_cast<rtnl_addr *>(o);
        nl_addr *local = rtnl_addr_get_local(a);
        const int family = rtnl_addr_get_family(a);
        if (local == nullptr || (family != AF_INET && family != AF_INET6) ||
            rtnl_addr_get_ifindex(a) == excludeIfIndex || rtnl_addr_get_scope(a) == RT_SCOPE_HOST) {
            continue;
        }
        const int length = rtnl_addr_get_prefixlen(a);
        const XoqPrefix p = family == AF_INET ? XoqPrefix::of4(XoqNlSocket::ipv4Of(local), length)
                                              : XoqPrefix::of6(XoqNlSocket::ipv6Of(local), length);
        if (!out.contains(p)) {
            out.append(p);
        }
    }
    nl_cache_free(cache);
    return out;
}
