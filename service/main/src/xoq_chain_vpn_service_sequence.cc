// The connection sequence: what the service does on the windowed program's requests, on the
// channels' notices and when the indicators' sub-states are entered. The state machine's
// transitions carry it from one step to the next; nothing here loops on its own.
#include "xoq_chain_vpn_service.h"

#include <QDebug>
#include <QState>
#include <QTimer>

#include "xoq_network_monitor.h"
#include "xoq_indicator_session.h"
#include "xoq_indicator_stream.h"
#include "xoq_indicator_tunnel.h"
#include "xoq_state_machine.h"
#include "xoq_ch_chain_net_srv_vpn.h"
#include "xoq_cmd_connect.h"
#include "xoq_data_local.h"
#include "xoq_hash.h"
#include "xoq_session.h"
#include "xoq_streamer.h"
#include "xoq_tun_abstract.h"

using namespace XoqServiceCommands;

Chain::NetId XoqChainVpnService::netIdFromText(QString text)
{
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        text = text.mid(2);
    }
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 16);
    // Read as a signed 32-bit value on the wire's side: anything larger is no network id.
    if (!ok || value > 0x7FFFFFFFull) {
        return 0;
    }
    return Chain::NetId(value);
}

bool XoqChainVpnService::userRequestIsDisconnect() const
{
    return m_states.requestDisconnect && m_states.requestDisconnect->active();
}

QString XoqChainVpnService::firstCdb() const
{
    const QStringList &cdbs = XoqDataLocal::instance()->cdbServers;
    return cdbs.isEmpty() ? QString() : cdbs.first();
}

// --- The windowed program's requests ---

void XoqChainVpnService::onConnectRequest(QString user, QString password, QString address,
                                          ushort port)
{
    const bool bothGiven = !user.isEmpty() && !password.isEmpty();
    if (bothGiven || user != m_connection.user || password != m_connection.password) {
        m_connection.user = user;
        m_connection.password = password;
        setUserData(user, password, address, port);
    }
    m_session->setUpstream(firstCdb(), m_config.cdbPort);
    m_connection.serverAddress = address;
    m_connection.serverPort = port;
    m_connection.resetCounters();
    if (!m_resuming) {
        decide(XoqUserRequest::Event::UserConnect);
    }
    follow(m_policy.userConnect(betweenAttempts()));
}

void XoqChainVpnService::onAuthRequest(QString user, QString password, QString address, ushort port)
{
    m_connection.user = user;
    m_connection.password = password;
    m_connection.serverAddress = address;
    m_connection.serverPort = port;
    setUserData(user, password, address, port);
    m_session->setUpstream(address, port);
}

void XoqChainVpnService::onServerChange(QString address, ushort port)
{
    m_connection.serverAddress = address;
    m_connection.serverPort = port;
    setUserData(m_connection.user, m_connection.password, address, port);
    if (m_request.wantsConnect()) {
        decide(XoqUserRequest::Event::UserConnect);
    }
    m_session->setUpstream(address, port);
    // The host route is the tunnel's: without a device there is no route table of ours to add to.
    if (m_chVpn->tun()->isCreated()) {
        m_chVpn->tun()->addUpstreamRoute(address);
    }
    emit m_session->usrDataChanged(address, port);
}

// --- The channels' notices ---

void XoqChainVpnService::onProvideSuccess(Chain::NetId, Chain::NetSrv::Uid, uint usageId)
{
    m_connection.usageId = usageId;
    qInfo() << "Service providing started";
    emit sigServiceStarted();
}

void XoqChainVpnService::onProvideError(Chain::NetId, Chain::NetSrv::Uid, uint, uint errorCode)
{
    qWarning() << "Service providing error";
    sendConnectionError(-int(errorCode),
                        QString("Error %1: service can't be provided")
                            .arg(Xoq::Stream::ChChainNetSrv::errorName(errorCode)));
    decide(XoqUserRequest::Event::ServiceRefused);
    failStream(QStringLiteral("Service providing error"));
}

void XoqChainVpnService::onNotifyStopped()
{
    qWarning() << "Service providing stopped";
    decide(XoqUserRequest::Event::ServiceRefused);
    failStream(QStringLiteral("Service providing stopped"));
}

void XoqChainVpnService::onNetConfigReceived(QString address, QString gateway)
{
    qInfo() << "Address" << address << "assigned (with gw " << gateway << " )";
    m_connection.assignedAddress = address;
    m_connection.assignedGateway = gateway;
}

// The user is told why; the attempt failed, and the next one goes after its pause (a LAN route
// that covered the tunnel's network may be gone by then), the guard up meanwhile.
void XoqChainVpnService::onNetConfigRefused(const QString &message)
{
    qWarning().noquote() << message;
    sendConnectionError(XoqCmdConnect::kTextErrorCode, message);
    decide(XoqUserRequest::Event::AddressRefused);
    failStream(message);
}

// The channel passes on only records whose sizes agree with the bytes that came and whose
// service uid is the requested one; signing checks the sizes again before it appends. A record
// that cannot be signed is dropped: the node gets nothing rather than an unsigned record.
void XoqChainVpnService::onReceiptToSign(Chain::Receipt *receipt)
{
    qInfo() << "Signing a receipt...";
    std::unique_ptr<Chain::Receipt> holder(receipt);
    if (!holder || !holder->receipt) {
        qWarning() << "Requested to sign NULL receipt";
        return;
    }
    xoq_enc_key_t *key = nodeSignKey();
    if (!key) {
        qWarning() << "Certificate is NULL how its possible??";
        return;
    }
    if (!Xoq::Stream::ChChainNetSrv::signReceipt(*holder, key)) {
        qWarning() << "Receipt not signed, dropped";
        return;
    }
    m_chSrv->sendReceipt(holder.release());
}

// --- The servers-list command ---

void XoqChainVpnService::onRotateCdbs()
{
    XoqDataLocal *local = XoqDataLocal::instance();
    if (local->cdbIndex != -1) {
        qInfo() << "Trying out next CDB...";
        local->rotateCDBList();
        return;
    }
    // The list's own failure: no attempt of the user's Connect ends with it.
    qCritical() << "No CDBs available!";
    local->cdbIndex = 0;
}

void XoqChainVpnService::onUpdateNodesList(XoqServerInfoList nodes)
{
    m_policy.setNodes(nodes);
    // A tunnel resumed after a restart came up before any list named its node.
    if (m_chVpn->tun()->isCreated()) {
        m_chVpn->saveCurrentServer(m_policy.nodes());
        sendCurrentServer();
    }
}

// --- The control-server login ---

void XoqChainVpnService::onCdbHsRequested()
{
    qInfo() << "Handshake with CDB...";
    // A logout clears the upstream: a renewal's login goes to a control server all the same.
    if (m_session->upstreamAddress().isEmpty()) {
        m_session->setUpstream(firstCdb(), m_config.cdbPort);
    }
    m_session->requestServerPublicKey();
}

void XoqChainVpnService::onCdbHsReplied()
{
    qInfo() << "Enc initialized, trying to login...";
    m_session->saveCdbSession();
    m_session->authorizeRequest(m_connection.user, m_connection.password, firstCdb(),
                                nodePublicKeyText());
}

void XoqChainVpnService::onCdbLogined()
{
    qInfo() << "Logined on CDB";
    // The session reports the login at the cookie, before it has read the rest of the answer
    // (network id, tx condition, token); go on once that answer has been read whole.
    QTimer::singleShot(0, this, [this] {
        if (m_states.cdbLogined && m_states.cdbLogined->active()) {
            continueAfterLogin();
        }
    });
}

void XoqChainVpnService::continueAfterLogin()
{
    // A Disconnect that came while the login ran: log out again instead of going on to the node.
    if (userRequestIsDisconnect()) {
        qInfo() << "Disconnect requested during the login, logging out";
        emit sigServiceStopped();
        return;
    }
    const QString net = m_session->srvNet().isEmpty() ? XoqDataLocal::instance()->networkDefault
                                                      : m_session->srvNet();
    m_connection.netId = netIdFromText(net);
    Crypto::HashFast txCond;
    const QByteArray txText = m_session->srvTxCond().toLatin1();
    if (xoq_chain_str_to_hash_fast(txText.constData(), txCond.raw.data()) == 0) {
        m_connection.txCond = txCond;
    }
    m_connection.srvUid = 1;
    m_connection.token = m_session->srvToken();
    m_session->setUpstream(m_connection.userAddress, m_connection.userPort);
    m_policy.loggedIn();
    emit m_session->onAuthorized();
}

void XoqChainVpnService::onNetworkErr()
{
    // A Disconnect that came while a control server failed: no next server, back to logged out.
    if (userRequestIsDisconnect()) {
        emit sigServiceError();
        return;
    }
    XoqDataLocal *local = XoqDataLocal::instance();
    if (local->cdbIndex == -1) {
        qCritical() << "No CDBs available!";
        local->cdbIndex = 0;
        // A failed attempt, the renewal's or the first login's: the user's Connect stands.
        retryLoginLater(m_policy.renewingLogin() ? XoqUserRequest::Event::RenewalFailed
                                                 : XoqUserRequest::Event::NoControlServer);
        return;
    }
    qInfo() << "Trying out next CDB...";
    local->rotateCDBList();
    m_session->setUpstream(firstCdb(), m_config.cdbPort);
    emit sessionReconnecting();
}

void XoqChainVpnService::onCdbLogouted()
{
    // A Connect that came while a logout was pending found no edge out of the logout; start it
    // now, once the machine has taken every transition the same signals caused.
    QTimer::singleShot(0, this, [this] {
        // A refused login waits for its pause instead.
        if (m_states.cdbLogouted && m_states.cdbLogouted->active() && !userRequestIsDisconnect() &&
            !m_policy.loginWaits()) {
            qInfo() << (m_policy.renewingLogin()
                            ? "Logging in again for the node"
                            : "Connect requested during the logout, logging in again");
            emit sessionReconnecting();
        }
    });
}

void XoqChainVpnService::onLogoutRequest()
{
    m_logoutReply = m_session->logoutRequest();
    emit streamDisconnecting();
    // A renewal logs in again at once: the tunnel keeps every packet in until then.
    if (!m_policy.renewingLogin() && m_chVpn->tun()->isCreated()) {
        m_chVpn->tunDestroy();
    }
}

// --- The node stream ---

void XoqChainVpnService::onHandshakeRequest()
{
    qInfo() << "Handshake with upstream node...";
    m_session->requestServerPublicKey();
}

void XoqChainVpnService::onHandshakeReply()
{
    if (userRequestIsDisconnect()) {
        emit streamDisconnecting();
        return;
    }
    qInfo() << "Open channels...";
    m_streamer->streamOpen(
        QString("stream_ctl,channels=%1,enc_type=%2,enc_headers=%3").arg("RS").arg(2).arg(0),
        QString());
}

void XoqChainVpnService::onChannelsOpen()
{
    qInfo() << "Requesting for service...";
    m_serviceTimeoutTimer.start();
    m_chSrv->sendRequest(m_connection.netId, m_connection.txCond, m_connection.srvUid,
                         m_connection.token);
}

void XoqChainVpnService::onServiceProvided()
{
    qInfo() << "Requesting for netconfig...";
    m_serviceTimeoutTimer.start();
    m_chVpn->requestIP(m_connection.usageId);
}

void XoqChainVpnService::onNetconfigProvided()
{
    m_serviceTimeoutTimer.stop();
    m_chVpn->getAlive();
    m_keepAliveWatchdog->setIn(m_config.keepAliveMs);
    if (m_policy.configured()) {
        sendState(QStringLiteral("server_change_state"), QStringLiteral("ServerChanged"));
    }
    QObject::disconnect(m_gatewayLossRelay);
    m_gatewayLossRelay = connect(m_monitor, &XoqNetworkMonitorAbstract::sigTunGatewayUndefined,
                                 m_streamer.get(), &XoqStreamer::sigNetworkMonitor);
    m_chVpn->tunCreate();
    m_chVpn->saveCurrentServer(m_policy.nodes());
    sendCurrentServer();
}

void XoqChainVpnService::sendCurrentServer()
{
    // Unnamed, the node is not in the list this run has had yet: the list, when it comes, tells.
    const XoqServerInfo server = m_chVpn->currentServer();
    if (!server.name.isEmpty()) {
        sendServerInfo(server);
    }
}

// A window that meets the service (a restarted one resuming the Connect among them) would
// otherwise show the server it had before until the tunnel is up and a list has named its node:
// it is told the node the tunnel goes through, or else the server asked for, named when the
// nodes list has it and by its address and port alone before.
void XoqChainVpnService::tellRequestedServer()
{
    if (userRequestIsDisconnect()) {
        return;
    }
    if (m_chVpn->tun()->isCreated() && !m_chVpn->currentServer().name.isEmpty()) {
        sendServerInfo(m_chVpn->currentServer());
        return;
    }
    if (m_connection.serverAddress.isEmpty()) {
        return;
    }
    XoqServerInfo server;
    server.address = m_connection.serverAddress;
    server.port = m_connection.serverPort;
    for (const XoqServerInfo &node : m_policy.nodes()) {
        if (node.address == server.address && node.port == server.port) {
            server = node;
            break;
        }
    }
    sendServerInfo(server);
}

void XoqChainVpnService::onNetconfigProvidedExited()
{
    m_policy.configurationLeft();
    m_chVpn->netConfigClear();
    m_streamer->streamClose();
    m_keepAliveWatchdog->stop();
    m_keepAliveDelay->stop();
    QObject::disconnect(m_gatewayLossRelay);
}

void XoqChainVpnService::onStreamDisconnected()
{
    // A time-out started for an earlier attempt must not fail the next one.
    m_serviceTimeoutTimer.stop();
    follow(m_policy.streamDown());
    m_chSrv->forgetRequest();
    m_streamer->streamClose();
}

void XoqChainVpnService::onTunIdle()
{
    m_chVpn->tunStandby();
}

// A tunnel that fails while the stream waits for it (no default gateway yet, a device that
// could not be set up) is a failed attempt of the stream. Its worker's error at every stop comes
// here too, and is no such failure.
void XoqChainVpnService::onTunError(const QString &message)
{
    if (!m_policy.tunnelFailed()) {
        qDebug().noquote() << "Tunnel:" << message;
        return;
    }
    qWarning().noquote() << "The tunnel did not come up:" << message;
    emit m_streamer->errorNetwork(message);
}

void XoqChainVpnService::onServiceTimeout()
{
    emit m_session->errorNetwork(QStringLiteral("Service or configuration providing timeout..."));
}

void XoqChainVpnService::onIsAlive()
{
    m_keepAliveWatchdog->stop();
    m_keepAliveDelay->setIn(m_config.keepAliveIntervalMs);
}

void XoqChainVpnService::onKeepAliveDelay()
{
    m_keepAliveWatchdog->setIn(m_config.keepAliveMs);
    m_chVpn->getAlive();
}

void XoqChainVpnService::onKeepAliveTimeout()
{
    if (!(m_states.netconfigProvided && m_states.netconfigProvided->active())) {
        return;
    }
    qCritical() << "Not Alive";
    emit m_streamer->errorNetwork(QStringLiteral("Keep alive timeout"));
}

void XoqChainVpnService::onStreamNetworkError()
{
    m_serviceTimeoutTimer.stop();
    m_chSrv->forgetRequest();
    if (m_streamer->brokeDeliveringNothing()) {
        m_policy.carriedNothing();
    }
    if (!userRequestIsDisconnect()) {
        decide(XoqUserRequest::Event::StreamLost);
    }
    follow(m_policy.streamLost(!userRequestIsDisconnect(), m_monitor->isTunGatewayDefined()));
}

// --- The transitions and entered handlers ---

void XoqChainVpnService::initStateMachine()
{
    using Vpn = Xoq::Stream::ChChainNetSrvVpn;
    using Svc = XoqChainVpnService;
    const auto netError = qOverload<QString>(&XoqSession::errorNetwork);
    const auto netErrorCode = qOverload<int, QString>(&XoqSession::errorNetwork);
    XoqState *connectReq = m_stateMachine->userRequestConnect();
    XoqState *disconnectReq = m_stateMachine->userRequestDisconnect();
    m_states.requestConnect = connectReq;
    m_states.requestDisconnect = disconnectReq;

    XoqIndicatorSession *s = m_stateMachine->session();
    m_states.cdbLogouted = s->cdbLogouted();
    m_states.networkErr = s->networkErr();
    m_states.logoutRequest = s->logoutRequest();
    m_states.cdbHsRequested = s->cdbHSRequested();
    m_states.cdbHsReplied = s->cdbHSReplied();
    m_states.cdbLogined = s->cdbLogined();
    s->addTransition(s->cdbLogouted(), s->cdbHSRequested(), connectReq, &QState::entered);
    s->addTransition(s->cdbHSRequested(), s->cdbHSReplied(), m_session.get(),
                     &XoqSession::encryptInitialized);
    s->addTransition(s->cdbHSRequested(), s->networkErr(), m_session.get(),
                     &XoqSession::errorEncryptInitialization);
    s->addTransition(s->cdbHSRequested(), s->networkErr(), m_session.get(), netError);
    s->addTransition(s->cdbHSRequested(), s->networkErr(), m_session.get(), netErrorCode);
    s->addTransition(s->networkErr(), s->cdbHSRequested(), this, &Svc::sessionReconnecting);
    s->addTransition(s->networkErr(), s->cdbLogouted(), this, &Svc::sigServiceError);
    s->addTransition(s->cdbHSReplied(), s->networkErr(), m_session.get(), netError);
    s->addTransition(s->cdbHSReplied(), s->cdbLogined(), m_session.get(), &XoqSession::authorized);
    s->addTransition(s->cdbHSReplied(), s->cdbLogouted(), m_session.get(),
                     &XoqSession::errorAuthorization);
    s->addTransition(s->cdbLogined(), s->logoutRequest(), disconnectReq, &QState::entered);
    s->addTransition(s->logoutRequest(), s->cdbLogouted(), m_session.get(), &XoqSession::logouted);
    s->addTransition(s->cdbLogined(), s->logoutRequest(), this, &Svc::sigServiceStopped);
    s->addTransition(s->cdbLogined(), s->logoutRequest(), this, &Svc::sigServiceError);
    s->addTransition(s->cdbLogined(), s->logoutRequest(), this, &Svc::sessionRenewing);
    // A Connect that came while the logout ran has no Connect entered left to start it.
    s->addTransition(s->cdbLogouted(), s->cdbHSRequested(), this, &Svc::sessionReconnecting);
    connect(s->cdbHSRequested(), &QState::entered, this, &Svc::onCdbHsRequested);
    connect(s->cdbHSReplied(), &QState::entered, this, &Svc::onCdbHsReplied);
    connect(s->cdbLogined(), &QState::entered, this, &Svc::onCdbLogined);
    connect(s->networkErr(), &QState::entered, this, &Svc::onNetworkErr);
    connect(s->logoutRequest(), &QState::entered, this, &Svc::onLogoutRequest);
    connect(s->cdbLogouted(), &QState::entered, this, &Svc::onCdbLogouted);

    XoqIndicatorStream *st = m_stateMachine->stream();
    m_states.disconnected = st->disconnected();
    m_states.handshakeRequest = st->handshakeRequest();
    m_states.handshakeReply = st->handshakeReply();
    m_states.channelsOpen = st->channelsOpen();
    m_states.networkError = st->networkError();
    m_states.serviceProvided = st->serviceProvided();
    m_states.netconfigProvided = st->netconfigProvided();
    st->addTransition(st->disconnected(), st->handshakeRequest(), m_session.get(),
                      &XoqSession::onAuthorized);
    st->addTransition(st->handshakeRequest(), st->handshakeReply(), m_session.get(),
                      &XoqSession::encryptInitialized);
    st->addTransition(st->handshakeReply(), st->channelsOpen(), m_streamer.get(),
                      &XoqStreamer::streamOpened);
    st->addTransition(st->handshakeRequest(), st->networkError(), m_session.get(), netError);
    st->addTransition(st->handshakeRequest(), st->networkError(), m_session.get(), netErrorCode);
    st->addTransition(st->handshakeRequest(), st->networkError(), m_session.get(),
                      &XoqSession::errorEncryptInitialization);
    st->addTransition(st->handshakeReply(), st->networkError(), m_streamer.get(),
                      &XoqStreamer::sigStreamOpenNetworkError);
    st->addTransition(st->handshakeReply(), st->networkError(), m_streamer.get(),
                      &XoqStreamer::sigStreamOpenBadResponseError);
    st->addTransition(st->handshakeReply(), st->networkError(), m_streamer.get(),
                      &XoqStreamer::errorNetwork);
    st->addTransition(st->channelsOpen(), st->serviceProvided(), this, &Svc::sigServiceStarted);
    st->addTransition(st->channelsOpen(), st->disconnected(), this, &Svc::sigServiceStopped);
    st->addTransition(st->channelsOpen(), st->disconnected(), this, &Svc::sigServiceError);
    st->addTransition(st->channelsOpen(), st->disconnected(), disconnectReq, &QState::entered);
    st->addTransition(st->channelsOpen(), st->networkError(), m_session.get(), netError);
    st->addTransition(st->serviceProvided(), st->netconfigProvided(), m_chVpn.get(),
                      &Vpn::netConfigReceived);
    st->addTransition(st->serviceProvided(), st->networkError(), m_session.get(), netError);
    st->addTransition(st->serviceProvided(), st->netconfigProvided(), m_chVpn.get(),
                      &Vpn::netConfigReceivedSame);
    st->addTransition(st->serviceProvided(), st->disconnected(), disconnectReq, &QState::entered);
    st->addTransition(st->handshakeRequest(), st->disconnected(), disconnectReq, &QState::entered);
    st->addTransition(st->netconfigProvided(), st->networkError(), m_streamer.get(),
                      &XoqStreamer::errorNetwork);
    st->addTransition(st->netconfigProvided(), st->networkError(), m_streamer.get(),
                      &XoqStreamer::streamClosed);
    st->addTransition(st->netconfigProvided(), st->networkError(), m_session.get(),
                      &XoqSession::usrDataChanged);
    st->addTransition(st->networkError(), st->handshakeRequest(), this, &Svc::streamReconnecting);
    st->addTransition(st->networkError(), st->disconnected(), this, &Svc::streamDisconnecting);
    st->addTransition(st->netconfigProvided(), st->disconnected(), this, &Svc::streamDisconnecting);
    st->addTransition(st->handshakeReply(), st->disconnected(), this, &Svc::streamDisconnecting);
    connect(st->handshakeRequest(), &QState::entered, this, &Svc::onHandshakeRequest);
    connect(st->handshakeReply(), &QState::entered, this, &Svc::onHandshakeReply);
    connect(st->channelsOpen(), &QState::entered, this, &Svc::onChannelsOpen);
    connect(st->serviceProvided(), &QState::entered, this, &Svc::onServiceProvided);
    connect(st->netconfigProvided(), &QState::entered, this, &Svc::onNetconfigProvided);
    connect(st->netconfigProvided(), &QState::exited, this, &Svc::onNetconfigProvidedExited);
    connect(st->disconnected(), &QState::entered, this, &Svc::onStreamDisconnected);
    connect(st->networkError(), &QState::entered, this, &Svc::onStreamNetworkError);
    connect(m_streamer.get(), &XoqStreamer::sigStreamOpenNetworkError, this,
            &Svc::onStreamOpenRefused);
    connect(disconnectReq, &QState::entered, this, [this] {
        const bool loginWaits = m_policy.loginWaits();
        follow(m_policy.userDisconnect());
        // A renewal waiting to be tried again has no logout to go through.
        if (loginWaits && m_states.networkErr->active()) {
            emit sigServiceError();
        }
    });

    XoqIndicatorTunnel *t = m_stateMachine->tunnel();
    m_states.tunDisabled = t->tunDisabled();
    m_states.tunEnabled = t->tunEnabled();
    m_states.tunIdle = t->tunIdle();
    t->addTransition(t->tunDisabled(), t->tunEnabled(), m_chVpn.get(), &Vpn::tunCreated);
    t->addTransition(t->tunEnabled(), t->tunIdle(), m_streamer.get(), &XoqStreamer::errorNetwork);
    t->addTransition(t->tunEnabled(), t->tunIdle(), m_session.get(), &XoqSession::usrDataChanged);
    t->addTransition(t->tunIdle(), t->tunEnabled(), m_chVpn.get(), &Vpn::tunCreated);
    t->addTransition(t->tunIdle(), t->tunDisabled(), m_chVpn.get(), &Vpn::tunDestroyed);
    t->addTransition(t->tunEnabled(), t->tunDisabled(), m_chVpn.get(), &Vpn::tunDestroyed);
    connect(t->tunIdle(), &QState::entered, this, &Svc::onTunIdle);
}
