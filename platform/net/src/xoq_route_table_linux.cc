#include "xoq_route_table_linux.h"

#include "xoq_nl_socket.h"

#include <linux/rtnetlink.h>
#include <netlink/route/route.h>
#include <sys/socket.h>

// Builds the libnl route of r; nullptr when out of memory.
static rtnl_route *makeRoute(const XoqRoute &r)
{
    rtnl_route *route = rtnl_route_alloc();
    nl_addr *dst = XoqNlSocket::ipv4(r.destination, r.prefixLength);
    rtnl_nexthop *hop = rtnl_route_nh_alloc();
    if (route == nullptr || dst == nullptr || hop == nullptr) {
        rtnl_route_put(route);
        nl_addr_put(dst);
        rtnl_route_nh_free(hop);
        return nullptr;
    }
    rtnl_route_set_family(route, AF_INET);
    rtnl_route_set_table(route, RT_TABLE_MAIN);
    rtnl_route_set_type(route, RTN_UNICAST);
    rtnl_route_set_protocol(route, static_cast<uint8_t>(r.protocol));
    rtnl_route_set_priority(route, r.metric);
    rtnl_route_set_scope(route, r.gateway ? RT_SCOPE_UNIVERSE : RT_SCOPE_LINK);
    rtnl_route_set_dst(route, dst);
    nl_addr_put(dst);
    rtnl_route_nh_set_ifindex(hop, r.ifIndex);
    if (r.gateway) {
        nl_addr *gw = XoqNlSocket::ipv4(r.gateway, 32);
        rtnl_route_nh_set_gateway(hop, gw);
        nl_addr_put(gw);
    }
    rtnl_route_add_nexthop(route, hop);
    return route;
}

QList<XoqRoute> XoqRouteTableLinux::routes(QString *error)
{
    QList<XoqRoute> out;
    XoqNlSocket sk;
    nl_cache *cache = nullptr;
    if (sk.get() == nullptr) {
        XoqNlSocket::fail(error, sk.error());
        return out;
    }
    int err = rtnl_route_alloc_cache(sk.get(), AF_INET, 0, &cache);
    if (!XoqNlSocket::succeeded(err, error)) {
        return out;
    }
    for (nl_object *o = nl_cache_get_first(cache); o != nullptr; o = nl_cache_get_next(o)) {
        rtnl_route *route = reinterpret_cast<rtnl_route *>(o);
        if (rtnl_route_get_table(route) != RT_TABLE_MAIN ||
            rtnl_route_get_type(route) != RTN_UNICAST || rtnl_route_get_nnexthops(route) < 1) {
            continue;
        }
        rtnl_nexthop *hop = rtnl_route_nexthop_n(route, 0);
        nl_addr *dst = rtnl_route_get_dst(route);
        XoqRoute r;
        r.destination = XoqNlSocket::ipv4Of(dst);
        r.prefixLength = dst != nullptr ? static_cast<int>(nl_addr_get_prefixlen(dst)) : 0;
        r.gateway = XoqNlSocket::ipv4Of(rtnl_route_nh_get_gateway(hop));
        r.ifIndex = rtnl_route_nh_get_ifindex(hop);
        r.metric = rtnl_route_get_priority(route);
        r.protocol = rtnl_route_get_protocol(route);
        out.append(r);
    }
    nl_cache_free(cache);
    return out;
}

XoqNetResult XoqRouteTableLinux::add(const XoqRoute &r, QString *error)
{
    XoqNlSocket sk;
    rtnl_route *route = sk.get() ? makeRoute(r) : nullptr;
    if (route == nullptr) {
        XoqNlSocket::fail(error, sk.setUpError());
        return XoqNetResult::Failed;
    }
    int err = rtnl_route_add(sk.get(), route, NLM_F_EXCL);
    rtnl_route_put(route);
    return XoqNlSocket::addOutcome(err, error);
}

bool XoqRouteTableLinux::remove(const XoqRoute &r, QString *error)
{
    XoqNlSocket sk;
    rtnl_route *route = sk.get() ? makeRoute(r) : nullptr;
    if (route == nullptr) {
        return XoqNlSocket::fail(error, sk.setUpError());
    }
    // The gateway is not part of the key: the kernel matches the rest.
    int err = rtnl_route_delete(sk.get(), route, 0);
    rtnl_route_put(route);
    return XoqNlSocket::succeeded(err, error);
}
