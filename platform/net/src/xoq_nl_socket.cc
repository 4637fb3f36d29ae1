/*
 * Wraps the life of a libnl route socket and the conversions around it. A failed constructor
 * leaves a null socket and a kept reason, which callers meet when they set up a request. The
 * helpers turn libnl results into answers with an error text, and translate addresses between host
 * order or raw bytes and nl_addr.
 */
#include "xoq_nl_socket.h"

#include <arpa/inet.h>
#include <netlink/addr.h>
#include <netlink/errno.h>
#include <netlink/netlink.h>
#include <netlink/socket.h>
#include <string.h>
#include <sys/socket.h>

XoqNlSocket::XoqNlSocket()
{
    m_sock = nl_socket_alloc();
    if (m_sock == nullptr) {
        m_error = QStringLiteral("out of memory");
        return;
    }
    int err = nl_connect(m_sock, NETLINK_ROUTE);
    if (err < 0) {
        m_error = errorText(err);
        nl_socket_free(m_sock);
        // Null tells get() that there is no socket and keeps the destructor from freeing it again.
        m_sock = nullptr;
    }
}

XoqNlSocket::~XoqNlSocket()
{
    if (m_sock != nullptr) {
        nl_socket_free(m_sock);
    }
}

QString XoqNlSocket::setUpError() const
{
    // With a working socket, the only thing left to blame for a missing object is its allocation.
    return m_sock != nullptr ? QStringLiteral("out of memory") : m_error;
}

QString XoqNlSocket::errorText(int err)
{
    return QString::fromLatin1(nl_geterror(err));
}

bool XoqNlSocket::fail(QString *error, const QString &text)
{
    if (error != nullptr) {
        *error = text;
    }
    return false;
}

bool XoqNlSocket::succeeded(int err, QString *error)
{
    return err < 0 ? fail(error, errorText(err)) : true;
}

XoqNetResult XoqNlSocket::addOutcome(int err, QString *error)
{
    // An object already there is an outcome of its own, so *error is not touched.
    if (err == -NLE_EXIST) {
        return XoqNetResult::Exists;
    }
    return succeeded(err, error) ? XoqNetResult::Ok : XoqNetResult::Failed;
}

nl_addr *XoqNlSocket::ipv4(quint32 address, int prefixLength)
{
    // nl_addr holds the bytes in network order.
    uint32_t be = htonl(address);
    nl_addr *a = nl_addr_build(AF_INET, &be, sizeof be);
    if (a != nullptr) {
        nl_addr_set_prefixlen(a, prefixLength);
    }
    return a;
}

quint32 XoqNlSocket::ipv4Of(nl_addr *addr)
{
    // The length is checked as well, because an address of no bytes would leave the copy below
    // reading past its data.
    if (addr == nullptr || nl_addr_get_family(addr) != AF_INET ||
        nl_addr_get_len(addr) != sizeof(uint32_t)) {
        return 0;
    }
    uint32_t be;
    memcpy(&be, nl_addr_get_binary_addr(addr), sizeof be);
    return ntohl(be);
}

nl_addr *XoqNlSocket::ipv6(const std::array<quint8, 16> &address, int prefixLength)
{
    nl_addr *a = nl_addr_build(AF_INET6, address.data(), address.size());
    if (a != nullptr) {
        nl_addr_set_prefixlen(a, prefixLength);
    }
    return a;
}

std::array<quint8, 16> XoqNlSocket::ipv6Of(nl_addr *addr)
{
    std::array<quint8, 16> out{};
    if (addr != nullptr && nl_addr_get_family(addr) == AF_INET6 &&
        nl_addr_get_len(addr) == out.size()) {
        memcpy(out.data(), nl_addr_get_binary_addr(addr), out.size());
    }
    return out;
}
