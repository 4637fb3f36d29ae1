#ifndef XOQ_JSON_CMD_CONTROLLER_H
#define XOQ_JSON_CMD_CONTROLLER_H
// The registry of a program's command objects: forwards what they send to the transport and
// hands every received message to the object of its command.

#include "xoq_cmd_abstract.h"

#include <QByteArray>
#include <QObject>
#include <QVector>

class XoqJsonCmdController : public QObject {
    Q_OBJECT
  public:
    explicit XoqJsonCmdController(QObject *parent = nullptr);

    // Registers the object (not owned; it must outlive its use here). A second object for a
    // command already registered is refused with a critical log line.
    void addNewHandler(XoqCmdAbstract *handler);
    // The object registered for the command, or null.
    XoqCmdAbstract *getHandler(XoqCommand cmd) const;

  signals:
    // What the command objects send for every connection.
    void sendXoqCmd(QByteArray ba);
    // What they send for the one connection named.
    void sendXoqCmdTo(XoqCmdOrigin origin, QByteArray ba);
    // What they send with an open file beside it.
    void sendXoqCmdWithFile(QByteArray ba, XoqCmdFile file);

  public slots:
    // Parses one cut message and hands its payload ("result" before "params") to its object;
    // bad or unknown messages are logged without secrets and dropped. The origin names the
    // connection the message came in on, so that an answer can go back to it alone.
    void handleCmd(const QByteArray &bytes, XoqCmdOrigin origin = nullptr);

  private:
    QVector<XoqCmdAbstract *> m_handlers;
};

#endif
