#ifndef XOQ_SERVICE_START_H
#define XOQ_SERVICE_START_H
// Starting the service from the windowed program: through systemd where it runs, otherwise by
// launching the service binary that sits beside the program. Always an argument vector, never a
// shell.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QProcess;

struct XoqServiceStartCommand {
    QString program;
    QStringList arguments;
    // True for a daemon that keeps running: success means it was launched. False: the command is
    // waited for and must exit with status 0.
    bool detached = false;
    // How long a waited command may run before it is killed and the start counts as failed.
    int timeoutMs = 15000;
    // False when this user cannot run it at all: the service binary itself runs only as root,
    // so launching it from a user's window would only fail, again and again.
    bool permitted = true;
};

namespace XoqServiceStart {

// Whether systemd manages this machine (the test of sd_booted: /run/systemd/system exists).
bool systemdRunning();

// Whether this process runs as root.
bool runningAsRoot();

// The folder of the service program for a window in windowDir: windowDir itself where the
// program is there (a build tree), else installedDir taken from windowDir (the service's folder
// as the install put it, "../sbin" from bin).
QString serviceFolder(const QString &windowDir, const QString &serviceName,
                      const QString &installedDir);

// "systemctl start <name>" where systemd runs, otherwise <siblingDir>/<name> launched detached,
// which only root may do.
XoqServiceStartCommand defaultCommand(const QString &serviceName, const QString &siblingDir,
                                      bool systemd = systemdRunning(), bool root = runningAsRoot());

// The command line a user types in a terminal to do what the command does: the systemctl call as
// it is (without the switch meant for the window), or the binary behind sudo.
QString commandLine(const XoqServiceStartCommand &cmd);

// Whether what the command starts is there at all: the systemd unit it names, or the program it
// launches. False tells the user to install the service rather than to start it.
bool isInstalled(const XoqServiceStartCommand &cmd);

// Runs the command. True when it started (detached) or exited with status 0 in time; false with
// a reason in *error when it could not be started, crashed, timed out or exited otherwise.
[[nodiscard]] bool run(const XoqServiceStartCommand &cmd, QString *error);

} // namespace XoqServiceStart

// The same start without blocking the caller's thread: the window keeps drawing while systemd
// takes its time. The command's time limit still holds.
class XoqServiceStartJob : public QObject {
    Q_OBJECT
  public:
    explicit XoqServiceStartJob(QObject *parent = nullptr);
    ~XoqServiceStartJob() override;

    // False when a start is still running (it is not started twice); otherwise finished follows,
    // always from the event loop.
    bool start(const XoqServiceStartCommand &cmd);
    bool isRunning() const { return m_running; }

  signals:
    // ok as XoqServiceStart::run would answer, with its reason when not.
    void finished(bool ok, QString error);

  private:
    void done(bool ok, const QString &error);
    void dropProcess();

    XoqServiceStartCommand m_cmd;
    QProcess *m_proc = nullptr; // a child of this object, let go by dropProcess
    QTimer m_limit;
    bool m_running = false;
};

#endif
