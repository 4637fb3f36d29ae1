#ifndef XOQ_CMD_ABSTRACT_H
#define XOQ_CMD_ABSTRACT_H
// Base of every command object: one object per command and program builds the messages of its
// command and handles the ones that arrive.

#include "xoq_command.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

class XoqCmdAbstract : public QObject {
    Q_OBJECT
  public:
    // isResult: payloads go out under "result" (answers, pushes) instead of "params" (requests).
    XoqCmdAbstract(XoqCommand cmd, bool isResult, QObject *parent = nullptr);

    // The name of a command. Throws std::runtime_error for an id without a name: only a
    // programming error can pass one.
    static QString commandToString(XoqCommand cmd);
    // The id of a name; CmdUnknown when the text names no command.
    static XoqCommand stringToCommand(const QString &name);
    // The command of a parsed message: CmdNone without a "command" member, CmdUnknown when its
    // value is no name of the table.
    static XoqCommand getCommand(const QJsonDocument &doc);
    // The bytes of one message as every writer of the channel sends them, without the extra
    // newline of the framing.
    static QByteArray buildMessage(XoqCommand cmd, bool isResult, const QJsonObject *payload);

  signals:
    void send(QByteArray ba);

  public slots:
    virtual XoqCommand commandId() const;
    // Handles the payload of one received message of this command.
    virtual void handle(const QJsonObject *payload) = 0;
    // Sends one message; a null payload sends the command alone, with no payload member.
    virtual void sendCmd(const QJsonObject *payload = nullptr);

  protected:
    bool m_isResult;
    XoqCommand m_cmd;
};

#endif
