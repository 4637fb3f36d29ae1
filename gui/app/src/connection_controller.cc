/*
 * Turns the window's requests into JSON commands for the service and answers questions about the
 * connection from the indicators that the states command holds. createCommands() has to run before
 * any request or state query, because it creates the command controller and fills the command
 * pointers that the other methods use unchecked. Requests go out through those commands, while
 * connectionParms() gets its figures from whoever handles its signal.
 */
#include "connection_controller.h"

#include "app_state_machine.h"
#include "xoq_cmd_android_tunnel.h"
#include "xoq_cmd_auth.h"
#include "xoq_cmd_connect.h"
#include "xoq_cmd_last_connection_data.h"
#include "xoq_cmd_news.h"
#include "xoq_cmd_ping_server.h"
#include "xoq_cmd_send_bug_report.h"
#include "xoq_cmd_server_data.h"
#include "xoq_cmd_servers_list.h"
#include "xoq_cmd_sign_up.h"
#include "xoq_cmd_states.h"
#include "xoq_cmd_stats.h"
#include "xoq_cmd_tun_tap.h"
#include "xoq_cmd_user_data.h"
#include "xoq_data_local.h"
#include "xoq_json_cmd_controller.h"
#include "xoq_shared.h"

ConnectionController::ConnectionController(QObject *parent)
    : QObject(parent), m_connectionInfo(this)
{
    // Registered by name so that queued signals and slots can carry the type as an argument.
    qRegisterMetaType<XoqServerInfo>("XoqServerInfo");
}

ConnectionController::~ConnectionController()
{
    // The commands unregister nothing, so they go before the controller that knows them.
    m_commands.clear();
}

// Creates one command, registers it with m_cmdController, which must already exist, and leaves
// ownership in m_commands. The raw pointer in a_member stays valid when the list grows, since only
// the unique_ptr moves and not the command itself.
template <typename Cmd> Cmd *ConnectionController::makeCmd(Cmd *&a_member)
{
    auto cmd = std::make_unique<Cmd>();
    a_member = cmd.get();
    m_cmdController->addNewHandler(a_member);
    m_commands.push_back(std::move(cmd));
    return a_member;
}

XoqJsonCmdController *ConnectionController::createCommands()
{
    m_cmdController = std::make_unique<XoqJsonCmdController>();
    makeCmd(m_statsCmd);
    makeCmd(m_statesCmd);
    makeCmd(m_connectCmd);
    makeCmd(m_authCmd);
    makeCmd(m_userDataCmd);
    makeCmd(m_serverDataCmd);
    makeCmd(m_sendBugReportCmd);
    makeCmd(m_lastConnectionDataCmd);
    makeCmd(m_tunTapCmd);
    makeCmd(m_pingServerCmd);
    makeCmd(m_serversListCmd);
    makeCmd(m_newsCmd);
    makeCmd(m_androidTunnelCmd);
    makeCmd(m_signUpCmd);
    return m_cmdController.get();
}

// Any state but False counts, so a session still in FalseToTrue already gives true here, at the
// same time as isConnectionAttemptUnderWay().
bool ConnectionController::isAuthorized() const
{
    return m_statesCmd->sessionIndicator()->state != XoqIndicator::False;
}

bool ConnectionController::isStreamOpened() const
{
    return m_statesCmd->streamIndicator()->state != XoqIndicator::False;
}

bool ConnectionController::isTunnelCreated() const
{
    return m_statesCmd->tunnelIndicator()->state != XoqIndicator::False;
}

bool ConnectionController::isConnectionAttemptUnderWay() const
{
    return m_statesCmd->sessionIndicator()->state == XoqIndicator::FalseToTrue ||
           m_statesCmd->streamIndicator()->state == XoqIndicator::FalseToTrue;
}

// The receiver fills the references during the emit, so it has to be connected directly; the
// result is read straight afterwards.
bool ConnectionController::connectionParms(QDateTime &a_startTime, int &a_bytesReceived,
                                           int &a_bytesSent, int &a_packetsReceived,
                                           int &a_packetsSent)
{
    // An invalid time marks "no answer": if no receiver sets it, the method returns false and the
    // counters keep the caller's values.
    a_startTime = QDateTime();
    emit connectionParmsRequested(a_startTime, a_bytesReceived, a_bytesSent, a_packetsReceived,
                                  a_packetsSent);
    return a_startTime.isValid();
}

void ConnectionController::connectionRequest(XoqServerInfo dsi, QString a_user, QString a_ps)
{
    // A second press while the first request is pending withdraws it.
    if (AppStateMachine::instance()->serviceConnectedServerConnectingRequest.active()) {
        m_connectCmd->sendCmdDisconnect();
        return;
    }
    m_connectCmd->sendCmdConnect(dsi.address, dsi.port, a_user, a_ps);
    // Emitted only for a new attempt; the withdrawal above returns before it.
    emit connectionRequested();
}

void ConnectionController::changingServerRequest(XoqServerInfo dsi)
{
    m_serverDataCmd->sendServerData(dsi.address, dsi.port);
}

void ConnectionController::disconnectionRequest()
{
    m_connectCmd->sendCmdDisconnect();
}

void ConnectionController::sendingBugReportRequest(QString a_message)
{
    const XoqDataLocal *data = XoqShared<XoqDataLocal>::current();
    // Without shared local data the report still goes out, with an empty log path.
    m_sendBugReportCmd->sendBugReport(a_message, data ? data->logFilePath : QString());
}

void ConnectionController::sendingGetNewsRequest()
{
    m_newsCmd->requestNews();
}

void ConnectionController::sendingSignUpRequest(QString a_site, QString a_email, QString a_password)
{
    m_signUpCmd->sendSignUpRequest(a_site, a_email, a_password);
}
