/*
 * Reports the service's current states as a series of separate messages, one for each indicator
 * the state machine holds, then the user's own connect request. sendState() builds every one of
 * them, so all share the same two fields.
 */
#include "xoq_cmd_states.h"

#include "xoq_json_params.h"
#include "xoq_state_machine.h"

namespace XoqServiceCommands {

XoqCmdStates::XoqCmdStates(QObject *parent)
    : XoqCmdServiceAbstract(CmdGetStates, parent), m_stateMachine(XoqStateMachine::instance())
{
}

void XoqCmdStates::handle(const QJsonObject *)
{
    // Only indicators already reported are known; the user's request always comes last.
    for (const XoqIndicator *indicator : m_stateMachine->indicators()) {
        sendState(indicator->typeToString(), indicator->stateToString());
    }
    sendUserRequestState();
    // Emitted after the last state is sent, so a listener can rely on the full series having gone
    // out before it.
    emit statesAsked();
}

void XoqCmdStates::sendState(QString name, QString state)
{
    const QJsonObject result{{XoqJsonParams::toString(XoqJsonParams::StateName), name},
                             {QStringLiteral("state"), state}};
    sendCmd(&result);
}

void XoqCmdStates::sendUserRequestState()
{
    sendState(QStringLiteral("user_request_state"), m_stateMachine->isUserRequestConnect()
                                                        ? QStringLiteral("Connect")
                                                        : QStringLiteral("Disconnect"));
}

} // namespace XoqServiceCommands
