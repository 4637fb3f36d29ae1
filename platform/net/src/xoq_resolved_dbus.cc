/*
 * Sets a link's name servers in systemd-resolved by blocking D-Bus calls to its manager object.
 * The constructor registers the two argument structs with QtDBus, setTunnelDns sends them as lists
 * and keeps the link's index, and revert uses that index to name the link to be reset. The index
 * lives only in memory, so another process cannot revert from here.
 */
#include "xoq_resolved_dbus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>

#include <sys/socket.h>

namespace {

const char kService[] = "org.freedesktop.resolve1";
const char kPath[] = "/org/freedesktop/resolve1";
const char kManager[] = "org.freedesktop.resolve1.Manager";

// One (iay) of SetLinkDNS: address family and the address bytes in network order.
struct ResolvedAddress {
    int family = AF_INET;
    QByteArray bytes;
};
// One (sb) of SetLinkDomains: the domain and whether it only routes queries.
struct ResolvedDomain {
    QString name;
    bool routingOnly = false;
};

} // namespace

Q_DECLARE_METATYPE(ResolvedAddress)
Q_DECLARE_METATYPE(ResolvedDomain)

static QDBusArgument &operator<<(QDBusArgument &arg, const ResolvedAddress &a)
{
    arg.beginStructure();
    // An int goes out as i and a QByteArray as ay, so member order and types here make up the
    // (iay) signature the call must have.
    arg << a.family << a.bytes;
    arg.endStructure();
    return arg;
}

// Nothing here reads one back, but qDBusRegisterMetaType needs both directions to compile.
static const QDBusArgument &operator>>(const QDBusArgument &arg, ResolvedAddress &a)
{
    arg.beginStructure();
    arg >> a.family >> a.bytes;
    arg.endStructure();
    return arg;
}

static QDBusArgument &operator<<(QDBusArgument &arg, const ResolvedDomain &d)
{
    arg.beginStructure();
    arg << d.name << d.routingOnly;
    arg.endStructure();
    return arg;
}

static const QDBusArgument &operator>>(const QDBusArgument &arg, ResolvedDomain &d)
{
    arg.beginStructure();
    arg >> d.name >> d.routingOnly;
    arg.endStructure();
    return arg;
}

// QtDBus can marshal a QVariant holding these structs or their lists only after registration, so
// the constructor does it ahead of any call.
static void registerTypes()
{
    static bool done = false;
    if (!done) {
        qDBusRegisterMetaType<ResolvedAddress>();
        qDBusRegisterMetaType<QList<ResolvedAddress>>();
        qDBusRegisterMetaType<ResolvedDomain>();
        qDBusRegisterMetaType<QList<ResolvedDomain>>();
        done = true;
    }
}

XoqResolvedDbus::XoqResolvedDbus(const QDBusConnection &bus) : m_bus(bus)
{
    registerTypes();
}

bool XoqResolvedDbus::isRunning(const QDBusConnection &bus)
{
    // The order matters: interface() may be null without a connection, and it is dereferenced
    // last.
    return bus.isConnected() && bus.interface() != nullptr &&
           bus.interface()->isServiceRegistered(QString::fromLatin1(kService)).value();
}

// Calls a manager method; false with the bus's error text in *error.
static bool callManager(QDBusConnection &bus, const char *method, const QVariantList &args,
                        QString *error)
{
    QDBusMessage m =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QString::fromLatin1(kManager), QString::fromLatin1(method));
    m.setArguments(args);
    // Blocks the calling thread for up to 10 seconds; a timeout comes back as an error message
    // too, so the check below covers it.
    QDBusMessage reply = bus.call(m, QDBus::Block, 10000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        if (error != nullptr) {
            *error =
                QStringLiteral("%1: %2").arg(QString::fromLatin1(method), reply.errorMessage());
        }
        return false;
    }
    return true;
}

bool XoqResolvedDbus::setTunnelDns(int ifIndex, const QString &, const QList<quint32> &servers,
                                   QString *error)
{
    QList<ResolvedAddress> addresses;
    for (quint32 s : servers) {
        ResolvedAddress a;
        // Most significant byte first: 0x0A080001 becomes 0A 08 00 01, which is 10.8.0.1.
        a.bytes.append(char(s >> 24)).append(char(s >> 16)).append(char(s >> 8)).append(char(s));
        addresses.append(a);
    }
    QList<ResolvedDomain> domains{{QStringLiteral("."), true}};
    // Kept before the first call, so that revert still has a link to reset when only part of the
    // settings went in.
    m_ifIndex = ifIndex;
    bool ok = callManager(m_bus, "SetLinkDNS", {ifIndex, QVariant::fromValue(addresses)}, error) &&
              callManager(m_bus, "SetLinkDomains", {ifIndex, QVariant::fromValue(domains)}, error);
    // Older resolved versions have no per-link default route; the "~." domain does the same.
    QString ignored;
    // The result does not count and the error text goes to a local, so the caller's *error stays
    // untouched by a refusal here.
    if (ok && !callManager(m_bus, "SetLinkDefaultRoute", {ifIndex, true}, &ignored)) {
        ok = true;
    }
    return ok;
}

bool XoqResolvedDbus::revert(QString *error)
{
    // Interface indexes start at 1, so 0 means no link has been set up and there is nothing to
    // undo.
    if (m_ifIndex == 0) {
        return true;
    }
    QString why;
    bool ok = callManager(m_bus, "RevertLink", {m_ifIndex}, &why);
    // A link that is gone took its settings with it.
    if (!ok && why.contains(QStringLiteral("Link"), Qt::CaseInsensitive)) {
        ok = true;
    }
    if (!ok && error != nullptr) {
        *error = why;
    }
    m_ifIndex = 0;
    return ok;
}

bool XoqResolvedDbus::flush()
{
    return callManager(m_bus, "FlushCaches", {}, nullptr);
}
