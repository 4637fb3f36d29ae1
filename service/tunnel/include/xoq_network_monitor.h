#ifndef XOQ_NETWORK_MONITOR_H
#define XOQ_NETWORK_MONITOR_H

#include <QObject>
#include <QString>

#include <atomic>

// Watches the route table and the interfaces and turns what it sees into log lines, signals and
// flags. The flags are written on the thread that reports the change, at the moment the signal
// is emitted, and read from any thread.
class XoqNetworkMonitorAbstract : public QObject {
    Q_OBJECT
  public:
    explicit XoqNetworkMonitorAbstract(QObject *parent = nullptr);
    ~XoqNetworkMonitorAbstract() override;

    virtual bool isTunDriverInstalled() = 0;
    virtual bool isTunGatewayDefined() { return m_tunGatewayDefined.load(); }
    virtual bool isOtherGatewayDefined() { return m_otherGatewayDefined.load(); }
    virtual bool isMonitoringRunning() { return m_running.load(); }

  signals:
    void sigRouteChanged();
    void sigOtherGatewayDefined(QString gateway);
    void sigOtherGatewayUndefined();
    void sigTunGatewayDefined();
    void sigTunGatewayUndefined();
    void sigUpstreamRouteDefined();
    void sigUpstreamRouteUndefined();
    void sigUpstreamRouteGatewayUndefined();
    void sigInterfaceUndefined();
    void sigInterfaceDefined();
    void sigMonitoringFinished();
    void sigMonitoringStarted();
    void sigMonitoringStartError();
    // The network the machine reaches the world through is another now: its default route went
    // to another gateway or link, or the link lost an address. Connections made before the
    // change lead nowhere.
    void sigNetworkChanged();
    // Another program put a policy rule ahead of the tunnel's guard (its priority): what that
    // rule takes is dropped by the packet filter, not carried by the tunnel.
    void sigForeignRuleAhead(int priority);

  public slots:
    void sltSetDefaultGateway(QString gw);
    void sltSetTunGateway(QString gw);
    void sltSetServerAddress(QString servAddr);
    void sltSetTunnelDestination(QString tunDest);
    [[nodiscard]] virtual bool monitoringStart() = 0;
    [[nodiscard]] virtual bool monitoringStop() = 0;

  protected:
    // Nothing reads these four; they are kept for listeners to come.
    QString m_defaultGateway;
    QString m_tunnelDestination;
    QString m_serverAddress;
    QString m_tunGateway;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_tunGatewayDefined{false};
    std::atomic<bool> m_otherGatewayDefined{false};
};

#endif
