#ifndef XOQ_RESOLVED_DBUS_H
#define XOQ_RESOLVED_DBUS_H

#include "xoq_resolver_config.h"

#include <QDBusConnection>

// Name servers through systemd-resolved's manager on the bus: the tunnel link gets the servers,
// the routing domain "~." (every name) and the default route for lookups, and revert drops the
// link's settings again. The settings belong to the link, so they go with the device when a run
// dies: nothing is left for the next start.
class XoqResolvedDbus : public XoqResolverConfig {
  public:
    explicit XoqResolvedDbus(const QDBusConnection &bus = QDBusConnection::systemBus());

    // Whether systemd-resolved holds its name on bus.
    static bool isRunning(const QDBusConnection &bus = QDBusConnection::systemBus());

    [[nodiscard]] bool setTunnelDns(int ifIndex, const QString &ifName,
                                    const QList<quint32> &servers, QString *error) override;
    [[nodiscard]] bool revert(QString *error) override;
    [[nodiscard]] bool restoreLeftover(QString *) override { return true; }
    [[nodiscard]] bool flush() override;
    QString kind() const override { return QStringLiteral("resolved"); }

  private:
    QDBusConnection m_bus;
    int m_ifIndex = 0;
};

#endif
