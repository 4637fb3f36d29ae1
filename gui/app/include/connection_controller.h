#ifndef XOQ_CONNECTION_CONTROLLER_H
#define XOQ_CONNECTION_CONTROLLER_H
// The windowed program's side of the command channel: makes and registers the command objects and
// turns the application's requests (connect, disconnect, change server, bug report, news,
// sign-up) into commands. Replies come back through the command objects' own signals.

#include "xoq_server_connection_info.h"
#include "xoq_server_info.h"

#include <QDateTime>
#include <QObject>
#include <memory>
#include <vector>

class XoqCmdAbstract;
namespace XoqGuiCommands {
class XoqCmdAndroidTunnel;
class XoqCmdAuth;
class XoqCmdConnect;
class XoqCmdLastConnectionData;
class XoqCmdNews;
class XoqCmdPingServer;
class XoqCmdSendBugReport;
class XoqCmdServerData;
class XoqCmdServersList;
class XoqCmdSignUp;
class XoqCmdStates;
class XoqCmdStats;
class XoqCmdTunTap;
class XoqCmdUserData;
} // namespace XoqGuiCommands
class XoqJsonCmdController;

class ConnectionController : public QObject {
    Q_OBJECT
  public:
    explicit ConnectionController(QObject *parent = nullptr);
    ~ConnectionController() override;

    // Makes the command controller and every command object, registered in the order the
    // controller looks handlers up. Called once; returns the command controller.
    XoqJsonCmdController *createCommands();

    XoqGuiCommands::XoqCmdStates *statesCmd() const { return m_statesCmd; }
    XoqGuiCommands::XoqCmdStats *statsCmd() const { return m_statsCmd; }
    XoqGuiCommands::XoqCmdConnect *connectCmd() const { return m_connectCmd; }
    XoqGuiCommands::XoqCmdUserData *userDataCmd() const { return m_userDataCmd; }
    XoqGuiCommands::XoqCmdServerData *serverDataCmd() const { return m_serverDataCmd; }
    XoqGuiCommands::XoqCmdAuth *authCmd() const { return m_authCmd; }
    XoqGuiCommands::XoqCmdNews *newsCmd() const { return m_newsCmd; }
    XoqGuiCommands::XoqCmdSignUp *signUpCmd() const { return m_signUpCmd; }
    XoqGuiCommands::XoqCmdLastConnectionData *lastConnectionDataCmd() const
    {
        return m_lastConnectionDataCmd;
    }
    XoqGuiCommands::XoqCmdTunTap *tunTapCmd() const { return m_tunTapCmd; }
    XoqGuiCommands::XoqCmdPingServer *pingServerCmd() const { return m_pingServerCmd; }
    XoqGuiCommands::XoqCmdServersList *serversListCmd() const { return m_serversListCmd; }
    XoqGuiCommands::XoqCmdAndroidTunnel *androidTunnelCmd() const { return m_androidTunnelCmd; }
    XoqGuiCommands::XoqCmdSendBugReport *sendBugReportCmd() const { return m_sendBugReportCmd; }
    XoqJsonCmdController *cmdController() const { return m_cmdController.get(); }

    XoqServerConnectionInfo *serverConnectionInfo() { return &m_connectionInfo; }

    // True while the indicator is anything but "false": rising, up or falling.
    bool isAuthorized() const;
    bool isStreamOpened() const;
    bool isTunnelCreated() const;
    // The service is logging in or opening the stream right now (not waiting between attempts).
    bool isConnectionAttemptUnderWay() const;

    // Asks a listener of connectionParmsRequested to fill the values; true when it gave a start.
    bool connectionParms(QDateTime &a_startTime, int &a_bytesReceived, int &a_bytesSent,
                         int &a_packetsReceived, int &a_packetsSent);

  signals:
    void connectionRequested();
    void connectionChanged();
    void connectionInitialized();
    void connectionParmsRequested(QDateTime &a_startTime, int &a_bytesReceived, int &a_bytesSent,
                                  int &a_packetsReceived, int &a_packetsSent);

  public slots:
    void connectionRequest(XoqServerInfo dsi, QString a_user, QString a_ps);
    void changingServerRequest(XoqServerInfo dsi);
    void disconnectionRequest();
    void sendingBugReportRequest(QString a_message);
    void sendingGetNewsRequest();
    void sendingSignUpRequest(QString a_site, QString a_email, QString a_password);

  private:
    template <typename Cmd> Cmd *makeCmd(Cmd *&a_member);

    // Not owned: each is one of m_commands, which holds them all.
    XoqGuiCommands::XoqCmdStates *m_statesCmd = nullptr;
    XoqGuiCommands::XoqCmdStats *m_statsCmd = nullptr;
    XoqGuiCommands::XoqCmdConnect *m_connectCmd = nullptr;
    XoqGuiCommands::XoqCmdUserData *m_userDataCmd = nullptr;
    XoqGuiCommands::XoqCmdServerData *m_serverDataCmd = nullptr;
    XoqGuiCommands::XoqCmdAuth *m_authCmd = nullptr;
    XoqGuiCommands::XoqCmdNews *m_newsCmd = nullptr;
    XoqGuiCommands::XoqCmdSignUp *m_signUpCmd = nullptr;
    XoqGuiCommands::XoqCmdLastConnectionData *m_lastConnectionDataCmd = nullptr;
    XoqGuiCommands::XoqCmdTunTap *m_tunTapCmd = nullptr;
    XoqGuiCommands::XoqCmdPingServer *m_pingServerCmd = nullptr;
    XoqGuiCommands::XoqCmdServersList *m_serversListCmd = nullptr;
    XoqGuiCommands::XoqCmdAndroidTunnel *m_androidTunnelCmd = nullptr;
    XoqGuiCommands::XoqCmdSendBugReport *m_sendBugReportCmd = nullptr;
    XoqServerConnectionInfo m_connectionInfo;
    // Owned here so that an orderly exit leaves nothing behind; destroyed after the commands.
    std::unique_ptr<XoqJsonCmdController> m_cmdController;
    std::vector<std::unique_ptr<XoqCmdAbstract>> m_commands;
};

#endif
