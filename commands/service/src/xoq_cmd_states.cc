/*
 * Answers each "get states" request, whatever its payload, with one fixed pair: state_name
 * "user_request_state" and state "Disconnect", sent as the result object through the inherited
 * sendCmd.
 */
#include "xoq_cmd_states.h"

#include "xoq_json_params.h"

XoqCmdStates::XoqCmdStates(QObject *parent)
    : XoqCmdServiceAbstract(CmdGetStates, parent), m_stateMachine(nullptr)
{
}

void XoqCmdStates::handle(const QJsonObject *)
{
    sendUserRequestState();
}

void XoqCmdStates::sendState(QString name, QString state)
{
    const QJsonObject result{{XoqJsonParams::toString(XoqJsonParams::StateName), name},
                             {QStringLiteral("state"), state}};
    sendCmd(&result);
}

void XoqCmdStates::sendUserRequestState()
{
    sendState(QStringLiteral("user_request_state"), QStringLiteral("Disconnect"));
}
