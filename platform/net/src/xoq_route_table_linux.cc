/*
 * Reads and changes the kernel's main routing table over netlink through libnl. A read dumps the
 * routes of one address family through a shared walker and copies the wanted ones into plain
 * structs. A change goes the other way: it builds a libnl route from such a struct and passes it
 * to a send helper together with the function that releases it. Each public call opens its own
 * socket, and no state is kept between calls.
 */
#include "xoq_route_table_linux.h"

#include "xoq_nl_socket.h"

#include <linux/rtnetlink.h>
#include <netlink/route/route.h>
#include <sys/socket.h>

#include <functional>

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
    // Without a gateway the destination is a neighbour on the link itself, hence link scope; with
    // one it lies beyond the link.
    rtnl_route_set_scope(route, r.gateway ? RT_SCOPE_UNIVERSE : RT_SCOPE_LINK);
    rtnl_route_set_dst(route, dst);
    // The route holds its own reference to the address by now, so only the local one is dropped.
    nl_addr_put(dst);
    // An mtu of 0 sends no MTU attribute, which leaves the value to the kernel.
    if (r.mtu != 0) {
        rtnl_route_set_metric(route, RTAX_MTU, r.mtu);
    }
    rtnl_route_nh_set_ifindex(hop, r.ifIndex);
    if (r.gateway) {
        nl_addr *gw = XoqNlSocket::ipv4(r.gateway, 32);
        rtnl_route_nh_set_gateway(hop, gw);
        nl_addr_put(gw);
    }
    // The route owns the hop from here on and frees it with itself, so the hop must not be freed
    // separately.
    rtnl_route_add_nexthop(route, hop);
    return route;
}

// Builds the libnl route of an IPv6 route; an unreachable one has no next hop. nullptr when out
// of memory.
static rtnl_route *makeRoute6(const XoqRoute6 &r)
{
    rtnl_route *route = rtnl_route_alloc();
    nl_addr *dst = XoqNlSocket::ipv6(r.destination, r.prefixLength);
    rtnl_nexthop *hop = r.unreachable ? nullptr : rtnl_route_nh_alloc();
    // A null hop counts as a failure only for a reachable route; an unreachable one asked for
    // none.
    if (route == nullptr || dst == nullptr || (!r.unreachable && hop == nullptr)) {
        rtnl_route_put(route);
        nl_addr_put(dst);
        rtnl_route_nh_free(hop);
        return nullptr;
    }
    rtnl_route_set_family(route, AF_INET6);
    rtnl_route_set_table(route, RT_TABLE_MAIN);
    rtnl_route_set_type(route, r.unreachable ? RTN_UNREACHABLE : RTN_UNICAST);
    rtnl_route_set_protocol(route, static_cast<uint8_t>(r.protocol));
    rtnl_route_set_priority(route, r.metric);
    rtnl_route_set_scope(route, RT_SCOPE_UNIVERSE);
    rtnl_route_set_dst(route, dst);
    nl_addr_put(dst);
    // No gateway is set, so a reachable IPv6 route built here goes straight out of its interface.
    if (hop != nullptr) {
        rtnl_route_nh_set_ifindex(hop, r.ifIndex);
        rtnl_route_add_nexthop(route, hop);
    }
    return route;
}

// The routes of family in the main table as libnl has them; false with *error when the table
// cannot be read.
static bool forEachMainRoute(int family, QString *error,
                             const std::function<void(rtnl_route *)> &visit)
{
    XoqNlSocket sk;
    nl_cache *cache = nullptr;
    if (sk.get() == nullptr) {
        return XoqNlSocket::fail(error, sk.error());
    }
    int err = rtnl_route_alloc_cache(sk.get(), family, 0, &cache);
    if (!XoqNlSocket::succeeded(err, error)) {
        return false;
    }
    for (nl_object *o = nl_cache_get_first(cache); o != nullptr; o = nl_cache_get_next(o)) {
        rtnl_route *route = reinterpret_cast<rtnl_route *>(o);
        // The dump is limited by family but not by table, so routes of other tables, such as the
        // kernel's local one, turn up here too.
        if (rtnl_route_get_table(route) == RT_TABLE_MAIN) {
            // The route is borrowed from the cache and dies with it below, so a visitor must copy
            // what it needs and not keep the pointer.
            visit(route);
        }
    }
    nl_cache_free(cache);
    return true;
}

QList<XoqRoute> XoqRouteTableLinux::routes(QString *error)
{
    QList<XoqRoute> out;
    (void)forEachMainRoute(AF_INET, error, [&out](rtnl_route *route) {
        // Leaves out local, broadcast and other special types, and makes sure that hop 0 exists
        // before it is fetched.
        if (rtnl_route_get_type(route) != RTN_UNICAST || rtnl_route_get_nnexthops(route) < 1) {
            return;
        }
        // A multipath route is described by its first hop alone.
        rtnl_nexthop *hop = rtnl_route_nexthop_n(route, 0);
        nl_addr *dst = rtnl_route_get_dst(route);
        XoqRoute r;
        r.destination = XoqNlSocket::ipv4Of(dst);
        // A route without a destination address becomes prefix length 0, the form in which
        // defaultRoute looks for default routes.
        r.prefixLength = dst != nullptr ? static_cast<int>(nl_addr_get_prefixlen(dst)) : 0;
        r.gateway = XoqNlSocket::ipv4Of(rtnl_route_nh_get_gateway(hop));
        r.ifIndex = rtnl_route_nh_get_ifindex(hop);
        r.metric = rtnl_route_get_priority(route);
        r.protocol = rtnl_route_get_protocol(route);
        // The flag counts whether it is set on the route or on its hop. defaultRoute passes over
        // the routes marked here.
        r.linkDown =
            ((rtnl_route_get_flags(route) | rtnl_route_nh_get_flags(hop)) & RTNH_F_LINKDOWN) != 0;
        out.append(r);
    });
    return out;
}

// Sends the add of a built route and puts it; nullptr is a route that could not be built. With
// NLM_F_REPLACE it takes the place of the route of its key, where one is.
static XoqNetResult sendAdd(const XoqNlSocket &sk, rtnl_route *route, QString *error,
                            int flags = NLM_F_EXCL)
{
    // With the default NLM_F_EXCL the kernel refuses a route whose key is already there instead of
    // changing it.
    return sk.send(route, rtnl_route_add, rtnl_route_put, flags, error);
}

// The same for a delete; the kernel matches the route's key, its next hop aside.
static bool sendDelete(const XoqNlSocket &sk, rtnl_route *route, QString *error)
{
    return sk.send(route, rtnl_route_delete, rtnl_route_put, 0, error) == XoqNetResult::Ok;
}

XoqNetResult XoqRouteTableLinux::add(const XoqRoute &r, QString *error)
{
    XoqNlSocket sk;
    // The route is built only once the socket is there; otherwise send gets nullptr in its place.
    return sendAdd(sk, sk.get() ? makeRoute(r) : nullptr, error);
}

XoqNetResult XoqRouteTableLinux::replace(const XoqRoute &r, QString *error)
{
    XoqNlSocket sk;
    return sendAdd(sk, sk.get() ? makeRoute(r) : nullptr, error, NLM_F_REPLACE);
}

bool XoqRouteTableLinux::remove(const XoqRoute &r, QString *error)
{
    XoqNlSocket sk;
    // The request is rebuilt from the struct's fields, so an entry from routes() can be passed
    // straight back, as removeOwn does.
    return sendDelete(sk, sk.get() ? makeRoute(r) : nullptr, error);
}

QList<XoqRoute6> XoqRouteTableLinux::routes6(QString *error)
{
    QList<XoqRoute6> out;
    (void)forEachMainRoute(AF_INET6, error, [&out](rtnl_route *route) {
        const int type = rtnl_route_get_type(route);
        // Unreachable routes are kept besides the unicast ones so that removeOwn can find those
        // that add6 put in.
        if (type != RTN_UNICAST && type != RTN_UNREACHABLE) {
            return;
        }
        nl_addr *dst = rtnl_route_get_dst(route);
        XoqRoute6 r;
        r.destination = XoqNlSocket::ipv6Of(dst);
        r.prefixLength = dst != nullptr ? static_cast<int>(nl_addr_get_prefixlen(dst)) : 0;
        r.unreachable = type == RTN_UNREACHABLE;
        // An unreachable route may come without a next hop; ifIndex then keeps the value XoqRoute6
        // starts with.
        if (rtnl_route_get_nnexthops(route) > 0) {
            r.ifIndex = rtnl_route_nh_get_ifindex(rtnl_route_nexthop_n(route, 0));
        }
        r.metric = rtnl_route_get_priority(route);
        r.protocol = rtnl_route_get_protocol(route);
        out.append(r);
    });
    return out;
}

XoqNetResult XoqRouteTableLinux::add6(const XoqRoute6 &r, QString *error)
{
    XoqNlSocket sk;
    return sendAdd(sk, sk.get() ? makeRoute6(r) : nullptr, error);
}

bool XoqRouteTableLinux::remove6(const XoqRoute6 &r, QString *error)
{
    XoqNlSocket sk;
    return sendDelete(sk, sk.get() ? makeRoute6(r) : nullptr, error);
}
