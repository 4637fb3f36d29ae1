/*
 * Builds the parts of a VPN connection and joins them by signals. Commands come in through
 * m_channel and drive the state machine and the session; what the session, the tunnel and the
 * network monitor report goes to the connection policy, whose decisions follow() carries out, and
 * states and errors go back out through m_channel. The constructor does all the wiring but opens
 * nothing to the window; init() has to come after it to listen and to take up a stored request.
 * The traffic totals in m_connection are fed by the tunnel and read by the statistics timer.
 */
#include "xoq_chain_vpn_service.h"

#include <QDebug>
#include <QTimer>

#include "xoq_network_monitor.h"
#include "xoq_cert_qt.h"
#include "xoq_bug_report_sender.h"
#include "xoq_ch_chain_net_srv_vpn.h"
#include "xoq_data_local.h"
#include "xoq_node_key.h"
#include "xoq_session.h"
#include "xoq_state_machine.h"
#include "xoq_streamer.h"
#include "xoq_tap_driver.h"
#include "xoq_tun_linux.h"
#include "xoq_tun_tap_link.h"

using namespace XoqServiceCommands;

// A null tun or clock gets a default, a null monitor does not. m_policy, m_nodeProbe and the
// alarms are all made from *m_clock, so m_clock has to be declared ahead of them in the class:
// members are initialised in the order of their declaration, whatever this list says.
XoqChainVpnService::XoqChainVpnService(const XoqServiceConfig &config,
                                       std::unique_ptr<XoqTunAbstract> tun,
                                       XoqNetworkMonitorAbstract *monitor,
                                       std::unique_ptr<XoqClock> clock, QObject *parent)
    : QObject(parent), m_config(config), m_monitor(monitor),
      m_stateMachine(XoqStateMachine::instance()), m_lastRequest(config.lastRequestPath),
      m_clock(clock ? std::move(clock) : std::make_unique<XoqSteadyClock>()),
      m_policy({config.reconnectPauseMs, config.reconnectPauseMaxMs, config.stopTimeoutMs},
               *m_clock),
      m_policyWake(m_clock->makeAlarm(kPolicyAlarm)), m_nodeProbe(*m_clock),
      m_keepAliveWatchdog(m_clock->makeAlarm(kKeepAliveAnswerAlarm)),
      m_keepAliveDelay(m_clock->makeAlarm(kKeepAliveProbeAlarm)),
      m_channel(config.allowedUid, config.cmdMaxQueuedBytes, config.nodeListTimeoutMs)
{
    // qFatal ends the process: the default tunnel link and the connections made further on all use
    // the monitor.
    if (!m_monitor) {
        qFatal("XoqChainVpnService made without a network monitor");
    }
    xoqRegisterCmdOrigin();
    XoqServiceCommandSet &cmd = m_channel.commands();
    connect(&cmd.stats, &XoqCmdStats::sigStreamOn, this, &XoqChainVpnService::sendTrafficStatsOn);
    connect(&cmd.stats, &XoqCmdStats::sigStreamOff, this, &XoqChainVpnService::sendTrafficStatsOff);

    connect(m_stateMachine, &XoqStateMachine::stateChanged, this,
            &XoqChainVpnService::onIndicatorStateChaned);
    m_stateMachine->addUserRequestConnectTransition(&cmd.connect, &XoqCmdConnect::sigConnect);
    m_stateMachine->addUserRequestConnectTransition(&cmd.connect, &XoqCmdConnect::sigConnectNoAuth);
    // Only the user ends a Connect; a stop takes the connection down as the user's Disconnect
    // does, while the owner of the request keeps it (XoqUserRequest). No failure ends it.
    m_stateMachine->addUserRequestDisconnectTransition(&cmd.connect, &XoqCmdConnect::sigDisconnect);
    m_stateMachine->addUserRequestDisconnectTransition(this, &XoqChainVpnService::sigStopRequested);

    // A constructor has no result to return, so the outcome is kept and init() refuses to start
    // the service when it is negative.
    m_nodeKeyResult = XoqNodeKey::create(&m_nodeCert);

    cmd.serversList.setServersList(XoqDataLocal::instance()->cdbServers);
    cmd.serversList.setRequestTimeout(m_config.nodeListTimeoutMs);
    cmd.serversList.setControlServerPort(m_config.cdbPort);
    connect(&cmd.serversList, &XoqCmdServersList::rotateCDBs, this,
            &XoqChainVpnService::onRotateCdbs);
    connect(&cmd.serversList, &XoqCmdServersList::updateNodesList, this,
            &XoqChainVpnService::onUpdateNodesList);
    // sigErrorAuth is emitted for a login the session reports as refused and for the policy's
    // EndOnRequest step; both thus move the list of control servers on before another login.
    connect(this, &XoqChainVpnService::sigErrorAuth, XoqDataLocal::instance(),
            &XoqDataLocal::rotateCDBList);

    // The order follows the dependencies: the streamer takes the session, and both channel
    // handlers take the streamer and the session. The streamer gets the handlers as raw pointers,
    // while the unique_ptr members here go on owning them.
    m_session = std::make_unique<XoqSession>(nullptr, m_config.sessionTimeoutMs);
    m_session->setUserAgent(QStringLiteral("YaltoVPN/%1.%2").arg("6", "2"));
    m_session->setControlServerPort(m_config.cdbPort);
    m_streamer = std::make_unique<XoqStreamer>(m_session.get(), nullptr);
    m_chSrv = std::make_unique<Xoq::Stream::ChChainNetSrv>(m_streamer.get(), m_session.get());
    m_streamer->addChProc('R', m_chSrv.get());
    // A tunnel given by the caller is used as it is; otherwise the Linux one is built over the
    // same monitor this service listens to.
    if (!tun) {
        tun = std::make_unique<XoqTunLinux>(std::make_unique<XoqTunTapLink>(m_monitor));
    }
    m_chVpn = std::make_unique<Xoq::Stream::ChChainNetSrvVpn>(m_streamer.get(), m_session.get(),
                                                              std::move(tun));
    m_streamer->addChProc('S', m_chVpn.get());

    // These come last because they connect to the session, the streamer and the handlers made
    // above; a connect on a pointer still null would fail.
    makeTimers();
    connectComponents();
    initStateMachine();
    wireUserRequest();
}

// Sets up everything driven by time without starting any of it. The plain timers get their
// intervals here, whereas the alarms come from m_clock and are set when they are needed.
void XoqChainVpnService::makeTimers()
{
    const auto oneShot = [this](QTimer *timer, int intervalMs, void (XoqChainVpnService::*slot)()) {
        timer->setSingleShot(true);
        timer->setInterval(intervalMs);
        connect(timer, &QTimer::timeout, this, slot);
    };
    oneShot(&m_serviceTimeoutTimer, m_config.serviceTimeoutMs,
            &XoqChainVpnService::onServiceTimeout);
    connect(m_keepAliveWatchdog.get(), &XoqAlarm::ring, this,
            &XoqChainVpnService::onKeepAliveTimeout);
    connect(m_keepAliveDelay.get(), &XoqAlarm::ring, this, &XoqChainVpnService::onKeepAliveDelay);
    // The policy keeps no timer of its own. When the alarm rings it is asked what to do, and
    // follow() then sets the alarm again from the policy's wakeInMs, so the chain goes on as long
    // as each decision passes through follow().
    connect(m_policyWake.get(), &XoqAlarm::ring, this,
            [this] { follow(m_policy.wake(betweenAttempts())); });
    connect(&m_nodeProbe, &XoqNodeProbe::probed, this,
            [this](bool answered) { follow(m_policy.nodeProbed(answered, betweenAttempts())); });
    // Unlike the one-shot timers this one repeats, from sendTrafficStatsOn until
    // sendTrafficStatsOff.
    m_statsTimer.setInterval(m_config.statsIntervalMs);
    connect(&m_statsTimer, &QTimer::timeout, this, &XoqChainVpnService::pushStats);
    connect(m_streamer.get(), &XoqStreamer::isAlive, this, &XoqChainVpnService::onIsAlive);
}

// Joins the parts to each other and to this object. Where one signal has several receivers, their
// order matters, as Qt calls them in the order in which they were connected.
void XoqChainVpnService::connectComponents()
{
    using Vpn = Xoq::Stream::ChChainNetSrvVpn;
    using Srv = Xoq::Stream::ChChainNetSrv;
    XoqServiceCommandSet &cmd = m_channel.commands();
    XoqSession *session = m_session.get();
    connect(session, &XoqSession::errorAuthorization, this,
            &XoqChainVpnService::sendAuthorizeErrorMsgToServer);
    // Connected ahead of the retry below, so the control server list has been rotated by the time
    // the next login is arranged.
    connect(session, &XoqSession::errorAuthorization, this, &XoqChainVpnService::sigErrorAuth);
    // A refused login is a failed attempt: the window has the server's text, the login is
    // tried again after the pause.
    connect(session, &XoqSession::errorAuthorization, this, [this] {
        // Both the stored request and the state machine have to stand for a connection; a refusal
        // that arrives after the user's Disconnect must not start another login.
        if (m_request.wantsConnect() && !userRequestIsDisconnect()) {
            retryLoginLater(XoqUserRequest::Event::LoginRefused);
        }
    });
    connect(session, &XoqSession::errorEncryptInitialization, this,
            &XoqChainVpnService::sendAuthorizeErrorMsgToServer);
    connect(&cmd.connect, &XoqCmdConnect::sigConnect, this, &XoqChainVpnService::onConnectRequest);
    connect(&cmd.auth, &XoqCmdAuth::sigAuth, this, &XoqChainVpnService::onAuthRequest);
    connect(&cmd.serverData, &XoqCmdServerData::sigChangeServerData, this,
            &XoqChainVpnService::onServerChange);
    connect(&cmd.states, &XoqCmdStates::statesAsked, this,
            &XoqChainVpnService::tellRequestedServer);
    m_tapDriver = std::make_unique<XoqTapDriver>(&cmd.tunTap);
    connect(&cmd.tunTap, &XoqCmdTunTap::sigTapCheck, m_tapDriver.get(), &XoqTapDriver::check);
    connect(session, &XoqSession::receivedBugReportAnswer, &cmd.sendBugReport,
            &XoqCmdSendBugReport::sigSendCmdBugReportAnswer);
    m_bugReportSender = std::make_unique<XoqBugReportSender>(session, nullptr, QString(), QString(),
                                                             m_config.allowedUid);
    connect(&cmd.sendBugReport, &XoqCmdSendBugReport::sigBugReportSendRequest,
            m_bugReportSender.get(), &XoqBugReportSender::send);
    // The control server's key exchange is the same request as a node's: the window is told
    // which of the two is away, as another server helps only with a node.
    connect(session, qOverload<int, QString>(&XoqSession::errorNetwork), &cmd.connect,
            [this](int code, const QString &message) {
                // Both conditions are needed. A refused or cancelled request while cdbHsRequested
                // is active is reported as kCodeControlServerAway; the same code in another state,
                // or another code in this state, passes through unchanged.
                const bool controlServer = code == XoqSession::kCodeRefusedOrCancelled &&
                                           m_states.cdbHsRequested &&
                                           m_states.cdbHsRequested->active();
                m_channel.commands().connect.sendCmdError(
                    controlServer ? XoqSession::kCodeControlServerAway : code, message);
            });
    connect(session, &XoqSession::sigSignUpFailed, &cmd.signUp, &XoqCmdSignUp::relayNetworkError);
    connect(session, &XoqSession::sigSignUpAnswer, &cmd.signUp,
            &XoqCmdSignUp::sigSendCmdSignUpAnswer);
    connect(&cmd.signUp, &XoqCmdSignUp::sigSignUpRequest, session, &XoqSession::sendSignUpRequest);
    connect(session, &XoqSession::sigReceivedNewsMessage, &cmd.news,
            &XoqCmdNews::sigReceivedNewsMessage);
    connect(&cmd.news, &XoqCmdNews::getNews, session, &XoqSession::getNews);
    connect(&cmd.tunTap, &XoqCmdTunTap::sigTapInstall, m_tapDriver.get(), &XoqTapDriver::install);
    Srv *srv = m_chSrv.get();
    Vpn *vpn = m_chVpn.get();
    connect(srv, &Srv::sigReceiptToSign, this, &XoqChainVpnService::onReceiptToSign);
    connect(srv, &Srv::sigProvideSuccess, this, &XoqChainVpnService::onProvideSuccess);
    connect(srv, &Srv::sigProvideError, this, &XoqChainVpnService::onProvideError);
    connect(srv, &Srv::sigNotifyStopped, this, &XoqChainVpnService::onNotifyStopped);
    connect(vpn, &Vpn::netConfigReceived, this, &XoqChainVpnService::onNetConfigReceived);
    connect(vpn, &Vpn::netConfigRefused, this, &XoqChainVpnService::onNetConfigRefused);
    connect(srv, &Srv::sigSendTxHash, session, &XoqSession::sendTxBackRequest);
    connect(vpn, &Vpn::sigTunNativeCreate, this, [] {});
    // The carried bytes come from the tunnel and the lost packets from the streamer, but srv
    // counts both.
    connect(vpn, &Vpn::ipBytesCarried, srv, &Srv::countCarried);
    connect(m_streamer.get(), &XoqStreamer::sigStreamPacketLoosed, srv, &Srv::countLost);
    // The tunnel counts what it reads from its device once per batch, and what its device took
    // once per report of its writer, not once per packet.
    connect(vpn, &Vpn::tunnelWriteCounted, this, &XoqChainVpnService::onReadCounted);
    connect(vpn, &Vpn::tunnelReadCounted, this, &XoqChainVpnService::onWriteCounted);
    connect(vpn, &Vpn::tunDestroyed, this, &XoqChainVpnService::sendTrafficStatsOff);
    connect(vpn, &Vpn::tunCreated, &cmd.lastConnectionData,
            &XoqCmdLastConnectionData::saveConnectionStartTime);
    // Host routes can be added only once the tunnel exists, as routeControlServersAround returns
    // at once without one. They are laid before the policy hears of the success.
    connect(vpn, &Vpn::tunCreated, this, [this] {
        routeControlServersAround();
        follow(m_policy.tunnelUp());
    });
    connect(vpn, &Vpn::tunError, this, &XoqChainVpnService::onTunError);
    // The flag tells onNetworkNews which news it is: false for a gateway that is back, true below
    // for a network that changed, which also breaks a stream already configured.
    connect(m_monitor, &XoqNetworkMonitorAbstract::sigTunGatewayDefined, this,
            [this] { onNetworkNews(false); });
    // While configured the relay to the streamer tells; an attempt under way is told here.
    connect(m_monitor, &XoqNetworkMonitorAbstract::sigTunGatewayUndefined, this, [this] {
        if (attemptUnderway()) {
            onNetworkGone();
        }
    });
    connect(m_monitor, &XoqNetworkMonitorAbstract::sigNetworkChanged, this,
            [this] { onNetworkNews(true); });
    // The tunnel cannot carry what another program's rule takes ahead of ours: the window says
    // so rather than Connected alone. The packet filter drops that traffic meanwhile.
    connect(m_monitor, &XoqNetworkMonitorAbstract::sigForeignRuleAhead, this, [this](int priority) {
        if (!userRequestIsDisconnect()) {
            m_channel.commands().connect.sendCmdError(
                QStringLiteral("Not protected by the tunnel: another program's routing rule "
                               "(priority %1) sends traffic around it; that traffic is blocked")
                    .arg(priority));
        }
    });
    connect(m_streamer.get(), &XoqStreamer::sigNetworkMonitor, this,
            &XoqChainVpnService::onNetworkGone);
    // A stop under way asks after every move of the machine whether all is down now, once the
    // move is over. The indicator is a QObject and cannot be queued itself, so only the call is.
    connect(m_stateMachine, &XoqStateMachine::stateChanged, this, [this] {
        QMetaObject::invokeMethod(this, &XoqChainVpnService::checkStop, Qt::QueuedConnection);
    });
}

XoqChainVpnService::~XoqChainVpnService()
{
    qDebug() << " Destructor";
    // No signal of the members reaches this object while they go, in the reverse order of their
    // declaration.
    for (QObject *member :
         std::initializer_list<QObject *>{m_chVpn.get(), m_chSrv.get(), m_streamer.get(),
                                          m_session.get(), &m_channel, m_stateMachine}) {
        member->disconnect(this);
    }
}

// Returns 0 when the service may run and 1 when it cannot start. The steps are ordered so that a
// missing key or a channel that does not open ends the start before any stored request is acted
// on.
int XoqChainVpnService::init()
{
    checkInstallation();
    // A key anyone could rebuild would let them sign for this machine: no service without one.
    if (m_nodeKeyResult < 0) {
        qCritical() << "No node key secret, the service cannot start";
        return 1;
    }
    if (!listenForUi()) {
        return 1;
    }
    qInfo() << "Initialization complete";
    XoqLastRequest::Connect request;
    // A stored Connect is resumed without waiting for the window. Without one the owner of the
    // request is still told of the start, so that it can decide about a guard left standing.
    if (m_lastRequest.load(&request)) {
        resumeLastRequest(request);
    } else {
        decide(XoqUserRequest::Event::StartWithNone);
    }
    return 0;
}

// The uid is held in two places, both first filled from the configuration. They have to change
// together, or the channel and the bug report sender would go by different users.
void XoqChainVpnService::setAllowedUid(uid_t uid)
{
    m_channel.setAllowedUid(uid);
    m_bugReportSender->setAsker(uid);
}

// A false result makes init() fail, since without the channel no command could reach the service.
bool XoqChainVpnService::listenForUi()
{
    return m_channel.listen(m_config.channelPath);
}

void XoqChainVpnService::checkInstallation()
{
    qDebug() << "Checking installation of "
             << "YaltoVPN";
}

void XoqChainVpnService::procCmdController(QByteArray a_cmd, XoqCmdOrigin origin)
{
    m_channel.controller()->handleCmd(a_cmd, origin);
}

void XoqChainVpnService::sendXoqCmdAll(QByteArray cmd)
{
    m_channel.sendToAll(cmd);
}

void XoqChainVpnService::sendXoqCmdTo(XoqCmdOrigin origin, QByteArray cmd)
{
    m_channel.sendTo(origin, cmd);
}

// The text goes to the window as an error of the connect command, without a code. Refused logins
// and failures to set up the encryption both arrive here.
void XoqChainVpnService::sendAuthorizeErrorMsgToServer(QString msg)
{
    m_channel.commands().connect.sendCmdError(msg);
}

// Connected to the state machine's stateChanged, so the window hears of each change as a pair of
// texts, the indicator's type and its state.
void XoqChainVpnService::onIndicatorStateChaned(const XoqIndicator &di)
{
    m_channel.commands().states.sendState(di.typeToString(), di.stateToString());
}

// Empty when no node key could be made.
QString XoqChainVpnService::nodePublicKeyText() const
{
    return m_nodeCert ? m_nodeCert->publicKeyText() : QString();
}

// Null when no node key could be made, so a caller that can run before init() has checked the key
// must test for it.
xoq_enc_key_t *XoqChainVpnService::nodeSignKey() const
{
    return m_nodeCert ? m_nodeCert->key() : nullptr;
}

// The address and port are also kept in m_connection, because follow() later points the session at
// them for an attempt on the user's node. The user and password are only passed on here; the
// SwitchNode step hands back the ones already in m_connection along with the new node's address.
void XoqChainVpnService::setUserData(const QString &user, const QString &password,
                                     const QString &address, quint16 port)
{
    m_connection.userAddress = address;
    m_connection.userPort = port;
    m_channel.commands().userData.setUserData(user, password, address, port);
}

void XoqChainVpnService::sendConnectionError(int code, const QString &message)
{
    m_channel.commands().connect.sendCmdError(code, message);
}

void XoqChainVpnService::sendState(const QString &name, const QString &state)
{
    m_channel.commands().states.sendState(name, state);
}

void XoqChainVpnService::sendServerInfo(const XoqServerInfo &server)
{
    m_channel.commands().serverData.sendServerInfo(server);
}

void XoqChainVpnService::sendTrafficStatsOn()
{
    // Starting an active QTimer would begin its interval anew, so repeated requests could hold
    // back the next report.
    if (m_statsTimer.isActive()) {
        qWarning() << "traffic stats already works";
        return;
    }
    m_statsTimer.start();
}

void XoqChainVpnService::sendTrafficStatsOff()
{
    // Both the window's request and the end of the tunnel lead here, so finding the timer already
    // stopped is an ordinary case: the window turned the statistics off and the tunnel went down
    // later.
    if (!m_statsTimer.isActive()) {
        qWarning() << "Timer already deleted";
        return;
    }
    m_statsTimer.stop();
}

// Sends running totals, not the difference since the last tick, and resets nothing. A report that
// gets lost therefore costs the receiver no traffic in its count.
void XoqChainVpnService::pushStats()
{
    m_channel.commands().stats.sendStats(m_connection.readBytes, m_connection.writeBytes,
                                         m_connection.readPackets, m_connection.writePackets);
}

void XoqChainVpnService::onReadBytes(int arg)
{
    ++m_connection.readPackets;
    // A negative argument counts as a packet of no bytes. Cast unclamped, -1 would become
    // 18446744073709551615 and wreck the total; with the clamp, calls with 1500 and then -1 add 2
    // packets and 1500 bytes.
    m_connection.readBytes += quint64(qMax(arg, 0));
}

void XoqChainVpnService::onWriteBytes(int arg)
{
    ++m_connection.writePackets;
    // Clamped for the same reason as in onReadBytes.
    m_connection.writeBytes += quint64(qMax(arg, 0));
}

// Adds a whole batch in one call: 3 packets of 1400 bytes come as (3, 4200). The arguments are
// unsigned, so no clamp is needed.
void XoqChainVpnService::onReadCounted(qulonglong packets, qulonglong bytes)
{
    m_connection.readPackets += packets;
    m_connection.readBytes += bytes;
}

void XoqChainVpnService::onWriteCounted(qulonglong packets, qulonglong bytes)
{
    m_connection.writePackets += packets;
    m_connection.writeBytes += bytes;
}

// Counts a packet without its size. onReadBytes counts the packet as well, so calling both for the
// same one would count it twice.
void XoqChainVpnService::onSigPacketRead()
{
    ++m_connection.readPackets;
}

// The same holds for this one and onWriteBytes.
void XoqChainVpnService::onSigPacketWrite()
{
    ++m_connection.writePackets;
}
