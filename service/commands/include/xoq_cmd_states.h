#ifndef XOQ_SERVICE_COMMANDS_CMD_STATES_H
#define XOQ_SERVICE_COMMANDS_CMD_STATES_H
// "get states": the indicators of the connection and the user's request, on request and as a push
// on every change.

#include "xoq_cmd_service_abstract.h"

#include <QString>

class XoqStateMachine;

namespace XoqServiceCommands {

class XoqCmdStates : public XoqCmdServiceAbstract {
    Q_OBJECT
  public:
    // Takes the process-wide state machine, making it when nobody has yet.
    explicit XoqCmdStates(QObject *parent = nullptr);

    // One result per indicator the machine has reported so far, then the user's request.
    void handle(const QJsonObject *payload) override;

    // Pushes {"state_name": name, "state": state}.
    void sendState(QString name, QString state);
    // Pushes the user's request: "Connect" while the machine's Connect request state is active,
    // "Disconnect" otherwise.
    void sendUserRequestState();

    XoqStateMachine *stateMachine() const { return m_stateMachine; }

  signals:
    // A window asked for the states and has them: one new or back on the channel.
    void statesAsked();

  private:
    XoqStateMachine *m_stateMachine; // not owned
};

} // namespace XoqServiceCommands

#endif
