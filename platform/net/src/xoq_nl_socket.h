#ifndef XOQ_NL_SOCKET_H
#define XOQ_NL_SOCKET_H

#include "xoq_net_types.h"

#include <QString>

struct nl_sock;
struct nl_addr;

// A connected NETLINK_ROUTE socket of libnl for one series of requests, freed at scope end.
class XoqNlSocket {
  public:
    XoqNlSocket();
    ~XoqNlSocket();
    XoqNlSocket(const XoqNlSocket &) = delete;
    XoqNlSocket &operator=(const XoqNlSocket &) = delete;

    // The socket, or nullptr when it could not be made (error() says why).
    nl_sock *get() const { return m_sock; }
    QString error() const { return m_error; }
    // Why a request could not be set up when its object is missing: the socket's failure, or
    // memory where the socket was made.
    QString setUpError() const;

    // libnl's text for a negative libnl result.
    static QString errorText(int err);
    // Puts text in *error (when asked for) and answers false, for a request that failed.
    static bool fail(QString *error, const QString &text);
    // Whether a libnl result is a success; libnl's reason in *error when it is not.
    static bool succeeded(int err, QString *error);
    // What an add request's libnl result means: Exists for an object already there, Failed
    // (libnl's reason in *error) for any other error.
    static XoqNetResult addOutcome(int err, QString *error);
    // Sends a built object (a route, a rule) with send (libnl's add or delete, given flags) and
    // puts it; nullptr is an object that could not be built. The add's outcome, or for a delete
    // Ok and Failed alone.
    template <typename T>
    XoqNetResult send(T *object, int (*sendFn)(nl_sock *, T *, int), void (*putFn)(T *), int flags,
                      QString *error) const
    {
        if (object == nullptr) {
            fail(error, setUpError());
            return XoqNetResult::Failed;
        }
        const int err = sendFn(m_sock, object, flags);
        putFn(object);
        return addOutcome(err, error);
    }

    // A new IPv4 nl_addr of a host-order address with the prefix length; the caller puts it.
    static nl_addr *ipv4(quint32 address, int prefixLength);
    // The host-order address of an IPv4 nl_addr; 0 for anything else or NULL.
    static quint32 ipv4Of(nl_addr *addr);
    // The same two for IPv6; ipv6Of gives :: for anything else or NULL.
    static nl_addr *ipv6(const std::array<quint8, 16> &address, int prefixLength);
    static std::array<quint8, 16> ipv6Of(nl_addr *addr);

  private:
    nl_sock *m_sock = nullptr;
    QString m_error;
};

#endif
