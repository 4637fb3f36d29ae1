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
    void sendXoqCmd(QByteArray ba);

  public slots:
    // Parses one cut message and hands its payload ("result" before "params") to its object;
    // bad or unknown messages are logged without secrets and dropped.
    void handleCmd(const QByteArray &bytes);

  private:
    QVector<XoqCmdAbstract *> m_handlers;
};

#endif
