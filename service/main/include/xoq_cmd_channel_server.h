#ifndef XOQ_CMD_CHANNEL_SERVER_H
#define XOQ_CMD_CHANNEL_SERVER_H
// The service's end of the command channel: the listening socket, the windowed programs'
// connections, the controller and the fourteen command objects. A message that comes in on a
// connection goes to the controller; what the commands send goes out to every connection, or to
// the one an answer is meant for.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <sys/types.h>

#include "xoq_cmd_android_tunnel.h"
#include "xoq_cmd_auth.h"
#include "xoq_cmd_connect.h"
#include "xoq_cmd_last_connection_data.h"
#include "xoq_cmd_news.h"
#include "xoq_cmd_refusal_log.h"
#include "xoq_cmd_ping_server.h"
#include "xoq_cmd_send_bug_report.h"
#include "xoq_cmd_server_data.h"
#include "xoq_cmd_servers_list.h"
#include "xoq_cmd_sign_up.h"
#include "xoq_cmd_states.h"
#include "xoq_cmd_stats.h"
#include "xoq_cmd_tun_tap.h"
#include "xoq_fd.h"
#include "xoq_cmd_user_data.h"
#include "xoq_json_cmd_controller.h"

class QSocketNotifier;
class XoqCmdConnection;

// The service's command objects, made in the order they are registered with the controller.
struct XoqServiceCommandSet {
    explicit XoqServiceCommandSet(int nodeListTimeoutMs) : serversList(nullptr, nodeListTimeoutMs)
    {
    }

    XoqServiceCommands::XoqCmdStates states;
    XoqServiceCommands::XoqCmdConnect connect;
    XoqServiceCommands::XoqCmdAuth auth;
    XoqServiceCommands::XoqCmdUserData userData;
    XoqServiceCommands::XoqCmdSendBugReport sendBugReport;
    XoqServiceCommands::XoqCmdSignUp signUp;
    XoqServiceCommands::XoqCmdLastConnectionData lastConnectionData;
    XoqServiceCommands::XoqCmdTunTap tunTap;
    XoqServiceCommands::XoqCmdPingServer pingServer;
    XoqServiceCommands::XoqCmdStats stats;
    XoqServiceCommands::XoqCmdServersList serversList;
    XoqServiceCommands::XoqCmdNews news;
    XoqServiceCommands::XoqCmdServerData serverData;
    XoqServiceCommands::XoqCmdAndroidTunnel androidTunnel;
};

class XoqCmdChannelServer : public QObject {
    Q_OBJECT
  public:
    // Connections are accepted from root and the allowed user only, and closed once more than
    // maxQueued bytes of answers wait unread.
    XoqCmdChannelServer(uid_t allowedUid, qint64 maxQueued, int nodeListTimeoutMs,
                        QObject *parent = nullptr);
    ~XoqCmdChannelServer() override;

    // Makes the channel's folder and socket and listens; false with a critical line.
    [[nodiscard]] bool listen(const QString &path);
    // The socket while listening, else empty.
    QString listenPath() const;
    int connectionCount() const { return int(m_connections.size()); }
    // Another user besides root from now on (kNoUser: none): new connections are judged by it,
    // and the open ones of a user no longer allowed are closed.
    void setAllowedUid(uid_t uid);
    uid_t allowedUid() const { return m_allowedUid; }

    XoqJsonCmdController *controller() { return &m_controller; }
    XoqServiceCommandSet &commands() { return m_commands; }

    // Every connection gets the message (which must end in a newline).
    void sendToAll(const QByteArray &cmd);
    // Only the connection named gets it; dropped when that connection is gone.
    void sendTo(XoqCmdOrigin origin, const QByteArray &cmd);

  private:
    void onListenerReady();
    // Takes an accepted socket of a peer let in; false when it cannot be taken.
    bool admit(int fd);
    void onConnectionClosed(XoqCmdConnection *connection);
    void stopListening();

    uid_t m_allowedUid;
    const qint64 m_maxQueued;
    XoqCmdRefusalLog m_refusals;
    // The controller goes before the objects it hands messages to.
    XoqServiceCommandSet m_commands;
    XoqJsonCmdController m_controller;
    XoqFd m_listenFd;
    QString m_listenPath;
    std::unique_ptr<QSocketNotifier> m_acceptReady;
    QList<XoqCmdConnection *> m_connections;
};

#endif
