/*
 * Turns the kernel's rtnetlink announcements of links, IPv4 addresses, main-table IPv4 routes and
 * policy rules into signals. start subscribes a socket, seeds the base class with the present
 * links and begins a thread. That thread waits in poll and passes each message through onMessage
 * to handle, which emits from the same thread. stop wakes the thread through an eventfd and joins
 * it before the socket is freed.
 */
#include "xoq_net_event_source_linux.h"

#include "xoq_nl_socket.h"

#include <errno.h>
#include <linux/rtnetlink.h>
#include <netlink/msg.h>
#include <netlink/netlink.h>
#include <netlink/route/addr.h>
#include <netlink/route/link.h>
#include <netlink/route/route.h>
#include <netlink/route/rule.h>
#include <netlink/socket.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

XoqNetEventSourceLinux::XoqNetEventSourceLinux(QObject *parent) : XoqNetEventSource(parent) {}

XoqNetEventSourceLinux::~XoqNetEventSourceLinux()
{
    // The thread calls into this object, so it must end before the members go. The qualified name
    // says that no further override is reached from a destructor.
    XoqNetEventSourceLinux::stop();
}

bool XoqNetEventSourceLinux::start(QString *error)
{
    // A second start while the thread runs changes nothing and succeeds.
    if (m_thread.joinable()) {
        return true;
    }
    m_sock = nl_socket_alloc();
    m_stopFd.reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    int err = m_sock == nullptr || !m_stopFd.valid() ? -NLE_NOMEM : 0;
    if (err == 0) {
        // Announcements carry no sequence numbers of ours.
        nl_socket_disable_seq_check(m_sock);
        // The callback is in place before the socket joins its groups, so the first announcement
        // already finds it.
        nl_socket_modify_cb(m_sock, NL_CB_VALID, NL_CB_CUSTOM, &XoqNetEventSourceLinux::onMessage,
                            this);
        err = nl_connect(m_sock, NETLINK_ROUTE);
    }
    if (err == 0) {
        err =
            nl_socket_add_memberships(m_sock, RTNLGRP_LINK, RTNLGRP_IPV4_IFADDR, RTNLGRP_IPV4_ROUTE,
                                      RTNLGRP_IPV4_RULE, RTNLGRP_IPV6_RULE, 0);
    }
    if (err == 0) {
        // nl_recvmsgs_default must return to poll when nothing is left to read; blocked inside it,
        // the thread would not notice the stop event.
        err = nl_socket_set_nonblocking(m_sock);
    }
    if (err < 0) {
        if (error != nullptr) {
            *error = XoqNlSocket::errorText(err);
        }
        // stop also clears up a half-finished start: with no thread to join it just frees whatever
        // was made.
        stop();
        return false;
    }
    // Seeding follows the subscription. A link that changes during the listing has its
    // announcement queued on the socket, and the thread handles it afterwards, so the change is
    // not lost.
    seedLinks();
    m_thread = std::thread(&XoqNetEventSourceLinux::run, this);
    return true;
}

void XoqNetEventSourceLinux::stop()
{
    if (m_thread.joinable()) {
        uint64_t one = 1;
        if (write(m_stopFd.get(), &one, sizeof one) < 0) {
            // The counter is set already.
        }
        // The thread polls both descriptors and reads the socket, so neither may be released
        // before it has ended.
        m_thread.join();
    }
    if (m_sock != nullptr) {
        nl_socket_free(m_sock);
        m_sock = nullptr;
    }
    m_stopFd.reset();
}

void XoqNetEventSourceLinux::seedLinks()
{
    // The listing uses a socket of its own, since m_sock is already receiving announcements that
    // would mix with the replies.
    XoqNlSocket sk;
    nl_cache *cache = nullptr;
    if (sk.get() == nullptr || rtnl_link_alloc_cache(sk.get(), AF_UNSPEC, &cache) < 0) {
        // Without a listing the links start out as unknown, which deliverLink reads as not usable
        // before; start still succeeds.
        return;
    }
    for (nl_object *o = nl_cache_get_first(cache); o != nullptr; o = nl_cache_get_next(o)) {
        rtnl_link *link = reinterpret_cast<rtnl_link *>(o);
        seedLink(rtnl_link_get_ifindex(link), rtnl_link_get_flags(link));
    }
    nl_cache_free(cache);
}

void XoqNetEventSourceLinux::run()
{
    struct pollfd fds[2] = {{m_stopFd.get(), POLLIN, 0}, {nl_socket_get_fd(m_sock), POLLIN, 0}};
    for (;;) {
        int n = poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The stop event is checked before the socket, so announcements still waiting at that
        // moment are dropped.
        if (n < 0 || (fds[0].revents & POLLIN)) {
            return;
        }
        if (fds[1].revents & POLLIN) {
            // An overrun (ENOBUFS) loses announcements but the socket stays usable.
            nl_recvmsgs_default(m_sock);
        }
    }
}

namespace {
// Carries the message header's type and flags to handle, as the parsed object alone does not tell
// a new route from a removed or replaced one.
struct ParseContext {
    XoqNetEventSourceLinux *self;
    int type;
    int flags;
};
} // namespace

int XoqNetEventSourceLinux::onMessage(nl_msg *msg, void *self)
{
    nlmsghdr *hdr = nlmsg_hdr(msg);
    ParseContext ctx{static_cast<XoqNetEventSourceLinux *>(self), hdr->nlmsg_type,
                     hdr->nlmsg_flags};
    // The parse calls back before it returns, so a context on the stack lives long enough. The
    // object belongs to libnl, and handle copies out what it needs.
    nl_msg_parse(
        msg,
        [](nl_object *object, void *arg) {
            auto *c = static_cast<ParseContext *>(arg);
            c->self->handle(c->type, c->flags, object);
        },
        &ctx);
    return NL_OK;
}

void XoqNetEventSourceLinux::handle(int type, int flags, nl_object *object)
{
    switch (type) {
    case RTM_NEWROUTE:
    case RTM_DELROUTE: {
        rtnl_route *route = reinterpret_cast<rtnl_route *>(object);
        // Local, broadcast and other special routes, and those of other tables, are not reported.
        if (rtnl_route_get_family(route) != AF_INET ||
            rtnl_route_get_table(route) != RT_TABLE_MAIN ||
            rtnl_route_get_type(route) != RTN_UNICAST) {
            return;
        }
        XoqRoute r;
        nl_addr *dst = rtnl_route_get_dst(route);
        r.destination = XoqNlSocket::ipv4Of(dst);
        r.prefixLength = dst != nullptr ? static_cast<int>(nl_addr_get_prefixlen(dst)) : 0;
        // A multipath route is described by its first hop alone; without any hop, the gateway and
        // interface keep their defaults.
        if (rtnl_route_get_nnexthops(route) > 0) {
            rtnl_nexthop *hop = rtnl_route_nexthop_n(route, 0);
            r.gateway = XoqNlSocket::ipv4Of(rtnl_route_nh_get_gateway(hop));
            r.ifIndex = rtnl_route_nh_get_ifindex(hop);
        }
        r.metric = rtnl_route_get_priority(route);
        r.protocol = rtnl_route_get_protocol(route);
        // A replacement arrives as RTM_NEWROUTE too and differs only by NLM_F_REPLACE in the
        // header's flags.
        RouteChange change = type == RTM_DELROUTE           ? RouteRemoved
                             : (flags & NLM_F_REPLACE) != 0 ? RouteReplaced
                                                            : RouteAdded;
        emit routeChanged(change, r);
        return;
    }
    case RTM_NEWLINK:
    case RTM_DELLINK: {
        rtnl_link *link = reinterpret_cast<rtnl_link *>(object);
        const char *name = rtnl_link_get_name(link);
        deliverLink(rtnl_link_get_ifindex(link), QString::fromLatin1(name ? name : ""),
                    rtnl_link_get_flags(link), type == RTM_DELLINK);
        return;
    }
    case RTM_NEWADDR:
    case RTM_DELADDR: {
        rtnl_addr *a = reinterpret_cast<rtnl_addr *>(object);
        if (rtnl_addr_get_family(a) != AF_INET) {
            return;
        }
        emit addressChanged(rtnl_addr_get_ifindex(a), type == RTM_NEWADDR,
                            XoqNlSocket::ipv4Of(rtnl_addr_get_local(a)),
                            rtnl_addr_get_prefixlen(a));
        return;
    }
    case RTM_NEWRULE:
    case RTM_DELRULE: {
        rtnl_rule *rule = reinterpret_cast<rtnl_rule *>(object);
        uint8_t protocol = 0;
        (void)rtnl_rule_get_protocol(rule, &protocol); // 0 (unspecified) where none is given
        emit ruleChanged(type == RTM_NEWRULE, static_cast<int>(rtnl_rule_get_prio(rule)), protocol);
        return;
    }
    default:
        return;
    }
}
