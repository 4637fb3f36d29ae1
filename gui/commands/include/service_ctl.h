#ifndef XOQ_SERVICE_CTL_H
#define XOQ_SERVICE_CTL_H
// The windowed program's link to the service: carries the command controller's messages and
// starts the service again when an established connection drops.

#include "xoq_service_client.h"
#include "xoq_service_start.h"

class XoqJsonCmdController;

class ServiceCtl : public XoqServiceClient {
    Q_OBJECT
  public:
    // The controller is not owned and must outlive this object.
    explicit ServiceCtl(XoqJsonCmdController *controller, QObject *parent = nullptr);

    // How the service is started; the systemd unit or the sibling binary unless a test says else.
    void setStartCommand(const XoqServiceStartCommand &cmd) { m_startCommand = cmd; }
    // Whether the service the start command names is there to be started.
    bool serviceInstalled() const { return XoqServiceStart::isInstalled(m_startCommand); }
    // Whether this user may run the start command at all; a start that cannot work is not tried.
    bool canStartService() const { return m_startCommand.permitted; }
    // What the user types in a terminal to start the service, or to install it.
    QString startCommandLine() const { return XoqServiceStart::commandLine(m_startCommand); }
    // The service binary in siblingDir installs its own unit; empty when it is not there, since a
    // missing program cannot install itself (the user installs the program again).
    static QString installCommandLine(const QString &siblingDir);
    static QString installCommandLine();
    // How the program starts the service: the systemd unit, or the binary beside the program.
    static XoqServiceStartCommand defaultStartCommand();

    // Whether the tunnel driver was last reported present; kept for the application controller.
    bool tapStatus = false;
    // Successful starts; the application controller sets it back to 0 after its own start.
    int startCount() const { return m_startCount; }
    void resetStartCount() { m_startCount = 0; }

  signals:
    void started();
    // A start that did not work (or could not be tried), with the reason for the log.
    void startFailed(QString why);

  public slots:
    // Starts the service and waits for the start command, within its time limit; false with a
    // critical line when it could not be started.
    [[nodiscard]] bool startService();
    // The same without blocking the event loop: started() follows a start that worked, a
    // critical line one that did not. A start still running is not run twice.
    void startServiceAsync();

  protected:
    void procCmdController(QByteArray a_cmd) override;

  private:
    void onDisconnected();
    void onStartFinished(bool ok, const QString &why);

    XoqJsonCmdController *m_cmdController; // not owned
    XoqServiceStartCommand m_startCommand;
    XoqServiceStartJob m_startJob;
    int m_startCount = 0;
};

#endif
