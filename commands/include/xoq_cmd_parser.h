#ifndef XOQ_CMD_PARSER_H
#define XOQ_CMD_PARSER_H
// The message cutter of one command connection: reads the connection's device and hands on each
// complete message. One instance per connection.

#include "xoq_cmd_cutter.h"

#include <QByteArray>
#include <QIODevice>
#include <QObject>

class XoqCmdParser : public QObject {
    Q_OBJECT
  public:
    // The device is not owned. On the command channel's socket (a QLocalSocket), pending bytes
    // are forgotten whenever a connection is made or lost, so the tail of an old connection never
    // joins the first message of a new one, and no message is handed on once a receiver has
    // dropped the connection.
    XoqCmdParser(QIODevice *device, QObject *parent = nullptr,
                 int maxMessage = XoqCmdCutter::kDefaultMaxMessage);

    int pendingSize() const { return m_cutter.pendingSize(); }

  signals:
    // One message, through its final "}\n".
    void cmdReady(QByteArray ba);

  public slots:
    void onCtlReadReady();
    void clearBuffer();

  private:
    QIODevice *m_device; // not owned: the channel's socket
    XoqCmdCutter m_cutter;
    quint64 m_generation = 0; // counts clearBuffer calls, which a receiver may make mid-read
};

#endif
