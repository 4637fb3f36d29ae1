#include "xoq_peer_uid.h"

#include <QDebug>
#include <QtGlobal>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kReplyBufferSize = 8192;

// The address of an end in the form the socket tables of `family` hold it: an IPv4 end of a
// dual-stack socket stands there in its mapped IPv6 form.
bool fillEnd(const sockaddr_storage &end, int family, __be32 *address, __be16 *port)
{
    if (end.ss_family == AF_INET) {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(end);
        *port = v4.sin_port;
        if (family == AF_INET) {
            address[0] = v4.sin_addr.s_addr;
        } else {
            address[0] = 0;
            address[1] = 0;
            address[2] = htonl(0xffff);
            address[3] = v4.sin_addr.s_addr;
        }
        return true;
    }
    if (end.ss_family == AF_INET6 && family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(end);
        *port = v6.sin6_port;
        std::memcpy(address, &v6.sin6_addr, sizeof v6.sin6_addr);
        return true;
    }
    return false;
}

struct DiagRequest {
    nlmsghdr header;
    inet_diag_req_v2 body;
};

// One exact lookup (no dump) in one address family of the socket whose own end is `peer` and
// whose far end is `local`.
bool lookupIn(int family, const sockaddr_storage &peer, const sockaddr_storage &local, uid_t *uid)
{
    DiagRequest req;
    std::memset(&req, 0, sizeof req);
    req.header.nlmsg_len = sizeof req;
    req.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    req.header.nlmsg_flags = NLM_F_REQUEST;
    req.body.sdiag_family = quint8(family);
    req.body.sdiag_protocol = IPPROTO_TCP;
    req.body.idiag_states = ~0U;
    req.body.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    req.body.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    if (!fillEnd(peer, family, req.body.id.idiag_src, &req.body.id.idiag_sport) ||
        !fillEnd(local, family, req.body.id.idiag_dst, &req.body.id.idiag_dport)) {
        return false;
    }
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) {
        qWarning() << "Socket tables cannot be read:" << strerror(errno);
        return false;
    }
    bool found = false;
    sockaddr_nl kernel;
    std::memset(&kernel, 0, sizeof kernel);
    kernel.nl_family = AF_NETLINK;
    if (::sendto(fd, &req, sizeof req, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel) ==
        ssize_t(sizeof req)) {
        alignas(nlmsghdr) char buffer[kReplyBufferSize];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        int left = n > 0 ? int(n) : 0;
        for (auto *h = reinterpret_cast<nlmsghdr *>(buffer); NLMSG_OK(h, left);
             h = NLMSG_NEXT(h, left)) {
            if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
                h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) {
                break;
            }
            const auto *msg = static_cast<const inet_diag_msg *>(NLMSG_DATA(h));
            if (msg->id.idiag_sport == req.body.id.idiag_sport &&
                msg->id.idiag_dport == req.body.id.idiag_dport) {
                *uid = msg->idiag_uid;
                found = true;
                break;
            }
        }
    }
    ::close(fd);
    return found;
}

} // namespace

bool XoqPeerUid::ofConnection(int fd, uid_t *uid)
{
    sockaddr_storage local;
    sockaddr_storage peer;
    socklen_t localLen = sizeof local;
    socklen_t peerLen = sizeof peer;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localLen) != 0 ||
        ::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerLen) != 0) {
        return false;
    }
    // The peer's socket may be of either family whatever ours is.
    return lookupIn(AF_INET, peer, local, uid) || lookupIn(AF_INET6, peer, local, uid);
}
