#ifndef XOQ_CMD_ABSTRACT_H
#define XOQ_CMD_ABSTRACT_H
// Base of every command object: one object per command and program builds the messages of its
// command and handles the ones that arrive.

#include "xoq_cmd_file.h"
#include "xoq_command.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaType>
#include <QObject>

// The connection a received message came in on, as the transport that read it names it. The
// command objects only carry it back to that transport, which alone compares it with its live
// connections; null stands for no connection in particular.
using XoqCmdOrigin = QObject *;
// Registers the origin by its own name, so that queued connections and spies can carry it.
inline void xoqRegisterCmdOrigin()
{
    qRegisterMetaType<XoqCmdOrigin>("XoqCmdOrigin");
}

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

    // Hands a received payload to handle() with the connection it came from; origin() names
    // that connection while handle() runs and is null at any other time.
    void handleFrom(const QJsonObject *payload, XoqCmdOrigin origin);
    XoqCmdOrigin origin() const { return m_origin; }

  signals:
    // A message for every connection.
    void send(QByteArray ba);
    // A message for one connection only.
    void sendTo(XoqCmdOrigin origin, QByteArray ba);
    // A message with an open file passed beside it.
    void sendWithFile(QByteArray ba, XoqCmdFile file);

  public slots:
    virtual XoqCommand commandId() const;
    // Handles the payload of one received message of this command.
    virtual void handle(const QJsonObject *payload) = 0;
    // Sends one message; a null payload sends the command alone, with no payload member.
    virtual void sendCmd(const QJsonObject *payload = nullptr);
    // Sends one message with the file beside it; without an open file, as sendCmd does.
    void sendCmdWithFile(const QJsonObject *payload, const XoqCmdFile &file);

  protected:
    bool m_isResult;
    XoqCommand m_cmd;

  private:
    XoqCmdOrigin m_origin = nullptr;
};

#endif
