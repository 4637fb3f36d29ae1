#ifndef XOQ_CHAIN_VPN_SERVICE_H
#define XOQ_CHAIN_VPN_SERVICE_H
// The one object of the service that owns and wires the VPN engine: the command channel with its
// command objects, the state machine's transitions and entered handlers, the session with the
// control servers and the node, the stream with its two channels and the tunnel, and the data
// of the current connection. Everything here runs on the service's event-loop thread.

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

#include "xoq_ch_chain_net_srv.h"
#include "xoq_cmd_abstract.h"
#include "xoq_cmd_channel_server.h"
#include "xoq_connection_data.h"
#include "xoq_indicator.h"
#include "xoq_last_request.h"
#include "xoq_clock.h"
#include "xoq_connection_policy.h"
#include "xoq_node_probe.h"
#include "xoq_server_info.h"
#include "xoq_service_config.h"
#include "xoq_tun_abstract.h"
#include "xoq_user_request.h"

class QState;
class XoqBugReportSender;
class XoqCert;
class XoqNetworkMonitorAbstract;
class XoqSession;
class XoqStateMachine;
class XoqStreamer;
class XoqTapDriver;

namespace Xoq {
namespace Stream {
class ChChainNetSrvVpn;
}
} // namespace Xoq

class XoqChainVpnService : public QObject {
    Q_OBJECT
  public:
    // The tunnel goes to the VPN channel; without one the service runs over the Linux TUN. The
    // monitor (not owned, required: the program's entry owns the one over the kernel's
    // announcements) tells whether the network is there for a reconnect. The connection policy
    // and the keep-alive run on the clock given, by default the steady one.
    // The names of the service's alarms on its clock.
    static constexpr const char *kPolicyAlarm = "connection policy";
    static constexpr const char *kKeepAliveProbeAlarm = "keep-alive probe";
    static constexpr const char *kKeepAliveAnswerAlarm = "keep-alive answer";

    explicit XoqChainVpnService(const XoqServiceConfig &config = XoqServiceConfig(),
                                std::unique_ptr<XoqTunAbstract> tun = nullptr,
                                XoqNetworkMonitorAbstract *monitor = nullptr,
                                std::unique_ptr<XoqClock> clock = nullptr,
                                QObject *parent = nullptr);
    ~XoqChainVpnService() override;

    // The command channel's socket while the service listens, else empty.
    QString listenPath() const { return m_channel.listenPath(); }
    int connectionCount() const { return m_channel.connectionCount(); }
    // The user besides root whom the command channel accepts, changed while it runs (install,
    // uninstall).
    void setAllowedUid(uid_t uid);
    uid_t allowedUid() const { return m_channel.allowedUid(); }
    const XoqServiceConfig &config() const { return m_config; }

    XoqSession *session() const { return m_session.get(); }
    XoqStreamer *streamer() const { return m_streamer.get(); }
    Xoq::Stream::ChChainNetSrv *serviceChannel() const { return m_chSrv.get(); }
    Xoq::Stream::ChChainNetSrvVpn *vpnChannel() const { return m_chVpn.get(); }
    XoqJsonCmdController *controller() { return m_channel.controller(); }
    XoqStateMachine *stateMachine() const { return m_stateMachine; }
    XoqCert *nodeCert() const { return m_nodeCert.get(); }
    quint16 reconnectCounter() const { return m_policy.attempt(); }
    XoqServerInfoList nodeList() const { return m_policy.nodes(); }
    QString assignedAddress() const { return m_connection.assignedAddress; }
    QString assignedGateway() const { return m_connection.assignedGateway; }
    quint64 readBytes() const { return m_connection.readBytes; }
    quint64 writeBytes() const { return m_connection.writeBytes; }
    bool trafficStatsOn() const { return m_statsTimer.isActive(); }
    const XoqUserRequest &userRequest() const { return m_request; }
    XoqServiceCommands::XoqCmdServersList *serversListCmd()
    {
        return &m_channel.commands().serversList;
    }

    // The network id of a login's text: hexadecimal, "0x" allowed, at most 0x7FFFFFFF; else 0.
    static Chain::NetId netIdFromText(QString text);

  signals:
    void sigServiceRequested();
    void sigServiceStarted();
    void sigServiceError();
    void sigServiceStopped();
    void sigErrorAuth();
    void streamReconnecting();
    void switchRequired();
    void streamDisconnecting();
    void streamReinit();
    void sessionReconnecting();
    // The process is to end: the user's request becomes Disconnect.
    void sigStopRequested();
    // The node refused the stream for the login: log out and in again, the tunnel kept.
    void sessionRenewing();
    // After stop(): the stream, the tunnel and the login are down (or the stop waited long
    // enough); the process may end.
    void stopped();
    // The user's request wants the guard up, with these hosts (control servers, the user's
    // node) reached outside it; or down. The program's entry carries both out on the tunnel's
    // owner.
    void guardRaiseWanted(const QList<QPair<QString, quint16>> &outside);
    void guardLowerWanted();
    // A stop the user did not ask for while the request is Connect: the tunnel's name servers
    // stay named (lookups fail closed behind the guard) until the next start or the request's
    // end, which puts the user's own back.
    void nameServersKeepWanted();

  public slots:
    // Opens the command channel; 0 on success, non-zero when it cannot listen.
    [[nodiscard]] int init();
    void destroy() {}
    // Every connected windowed program gets the message (which must end in a newline).
    void sendXoqCmdAll(QByteArray cmd);
    // Only the connection named gets it; dropped when that connection is gone.
    void sendXoqCmdTo(XoqCmdOrigin origin, QByteArray cmd);
    void checkInstallation();
    // Makes the command channel's folder and socket; false with a critical line.
    [[nodiscard]] bool listenForUi();
    void onIndicatorStateChaned(const XoqIndicator &di);
    void sendTrafficStatsOn();
    void sendTrafficStatsOff();
    // A stop the user did not ask for: takes the connection down as the user's Disconnect does
    // (stream, tunnel, routes and name servers put back, logout), then emits stopped(); at once
    // when nothing is up. A user's Connect outlives it, stored and behind the guard, for the
    // next start to resume. A second call waits for the same stop.
    void stop();

  private slots:
    void sendAuthorizeErrorMsgToServer(QString msg);
    void procCmdController(QByteArray a_cmd, XoqCmdOrigin origin);
    void onReadBytes(int arg);
    void onWriteBytes(int arg);
    void onReadCounted(qulonglong packets, qulonglong bytes);
    void onWriteCounted(qulonglong packets, qulonglong bytes);
    void onSigPacketRead();
    void onSigPacketWrite();

  private:
    // The sub-states and user-request states the sequence looks at or hangs handlers on.
    struct States {
        QState *cdbLogouted = nullptr;
        QState *networkErr = nullptr;
        QState *logoutRequest = nullptr;
        QState *cdbHsRequested = nullptr;
        QState *cdbHsReplied = nullptr;
        QState *cdbLogined = nullptr;
        QState *disconnected = nullptr;
        QState *handshakeRequest = nullptr;
        QState *handshakeReply = nullptr;
        QState *channelsOpen = nullptr;
        QState *networkError = nullptr;
        QState *serviceProvided = nullptr;
        QState *netconfigProvided = nullptr;
        QState *tunDisabled = nullptr;
        QState *tunEnabled = nullptr;
        QState *tunIdle = nullptr;
        QState *requestConnect = nullptr;
        QState *requestDisconnect = nullptr;
    };

    void connectCommands();
    void makeTimers();
    void connectComponents();
    void initStateMachine();
    void pushStats();
    void onTapInstalled(int exitCode);

    // The connection sequence.
    bool userRequestIsDisconnect() const;
    QString firstCdb() const;
    void setUserData(const QString &user, const QString &password, const QString &address,
                     quint16 port);
    void sendConnectionError(int code, const QString &message);
    void sendState(const QString &name, const QString &state);
    void sendServerInfo(const XoqServerInfo &server);
    // The node the tunnel goes through, once the nodes list names it.
    void sendCurrentServer();
    // To a window new or back on the channel: the server a Connect under way goes to.
    void tellRequestedServer();
    QString nodePublicKeyText() const;
    xoq_enc_key_t *nodeSignKey() const;
    void onConnectRequest(QString user, QString password, QString address, ushort port);
    void onAuthRequest(QString user, QString password, QString address, ushort port);
    void onServerChange(QString address, ushort port);
    void onProvideSuccess(Chain::NetId netId, Chain::NetSrv::Uid srvUid, uint usageId);
    void onProvideError(Chain::NetId netId, Chain::NetSrv::Uid srvUid, uint usageId,
                        uint errorCode);
    void onNotifyStopped();
    void onNetConfigReceived(QString address, QString gateway);
    void onNetConfigRefused(const QString &message);
    void onReceiptToSign(Chain::Receipt *receipt);
    void onRotateCdbs();
    void onUpdateNodesList(XoqServerInfoList nodes);
    void onCdbHsRequested();
    void onCdbHsReplied();
    void onCdbLogined();
    void continueAfterLogin();
    void onNetworkErr();
    void onCdbLogouted();
    void onLogoutRequest();
    void onHandshakeRequest();
    void onHandshakeReply();
    void onChannelsOpen();
    void onServiceProvided();
    void onNetconfigProvided();
    void onNetconfigProvidedExited();
    void onStreamDisconnected();
    void onStreamNetworkError();
    void onTunIdle();
    void onTunError(const QString &message);
    void onServiceTimeout();
    void onIsAlive();
    void onKeepAliveDelay();
    void onKeepAliveTimeout();
    // What the connection policy decided, done; then its clock set to its next wake.
    void follow(const XoqConnectionPolicy::Decision &decision);
    // The stream waits for its next attempt.
    bool betweenAttempts() const;
    // The node probed while the policy wants it, at the session's upstream.
    void steerNodeProbe();
    void onStreamOpenRefused(QNetworkReply::NetworkError error);
    // The network monitor's news: the stream goes down at once on a loss or a change, and the
    // next attempt goes on fresh connections as soon as the network is there.
    void onNetworkGone();
    // changed: the network is another now; else it is back.
    void onNetworkNews(bool changed);
    // The stream's sub-state is one of an attempt under way (key exchange to address).
    bool attemptUnderway() const;
    // Fails the attempt under way, or the configured stream, with message.
    void failStream(const QString &message);
    // After the network's news: the host routes put back through the gateway there is, and
    // none of the HTTP connections made before reused.
    void freshenAfterNetworkNews();
    // The control servers are reached outside the tunnel while it is there, as the node is.
    void routeControlServersAround();
    // The stop.
    bool allDown() const;
    void checkStop();
    // The user's request across runs: what happened told to its owner, its answer carried out.
    void wireUserRequest();
    void decide(XoqUserRequest::Event event);
    void resumeLastRequest(const XoqLastRequest::Connect &request);
    QList<QPair<QString, quint16>> hostsOutsideTheGuard() const;
    // A failed attempt: the owner hears of it, and the login is tried again after the pause.
    void retryLoginLater(XoqUserRequest::Event failure);

    // Owned members go in the reverse order of their declaration: the data path first (its
    // channels answer to the streamer's thread and the session's replies), then what serves the
    // command channel, then the session and the timers.
    const XoqServiceConfig m_config;
    XoqNetworkMonitorAbstract *const m_monitor; // not owned
    XoqStateMachine *m_stateMachine = nullptr;  // not owned: the entry's
    States m_states;                            // the machine's
    XoqConnectionData m_connection;
    const XoqLastRequest m_lastRequest;
    XoqUserRequest m_request;
    // The connect under way is the stored request's, resumed: no user's Connect.
    bool m_resuming = false;
    std::unique_ptr<XoqCert> m_nodeCert;
    int m_nodeKeyResult = 0;
    const std::unique_ptr<XoqClock> m_clock;
    XoqConnectionPolicy m_policy;
    // Wakes the policy when its next attempt or its stop's time-out is due.
    const std::unique_ptr<XoqAlarm> m_policyWake;
    // Asks the node whether it is back while a long pause runs.
    XoqNodeProbe m_nodeProbe;
    // While the stream is configured, the monitor's loss of the gateway goes to the streamer.
    QMetaObject::Connection m_gatewayLossRelay;
    // The monitor told of the network since the last attempt began.
    bool m_networkNews = false;
    QTimer m_statsTimer;
    QTimer m_serviceTimeoutTimer;
    // The time a keep-alive probe's answer has.
    const std::unique_ptr<XoqAlarm> m_keepAliveWatchdog;
    // The pause before the next keep-alive probe; one alarm, so a reconnect never doubles it.
    const std::unique_ptr<XoqAlarm> m_keepAliveDelay;
    // The logout a stop lets leave before the process ends.
    QPointer<QNetworkReply> m_logoutReply;
    std::unique_ptr<XoqSession> m_session;
    XoqCmdChannelServer m_channel;
    std::unique_ptr<XoqTapDriver> m_tapDriver;
    std::unique_ptr<XoqBugReportSender> m_bugReportSender;
    std::unique_ptr<XoqStreamer> m_streamer;
    std::unique_ptr<Xoq::Stream::ChChainNetSrv> m_chSrv;
    std::unique_ptr<Xoq::Stream::ChChainNetSrvVpn> m_chVpn;
};

#endif
