/*
 * Starts the service either through systemctl, waiting for its exit status, or by launching the
 * binary detached. defaultCommand describes the start, and run carries it out on the caller's
 * thread. XoqServiceStartJob does the same from the event loop: process exit, failed start and
 * time limit all lead to done, which drops the process and emits finished at most once per start.
 * Both ways share exitedWell and timeoutText, so they judge and word results alike.
 */
#include "xoq_service_start.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace XoqServiceStart {

namespace {

bool runDetached(const XoqServiceStartCommand &cmd, QString *error)
{
    if (QProcess::startDetached(cmd.program, cmd.arguments)) {
        return true;
    }
    *error = QStringLiteral("cannot launch %1").arg(cmd.program);
    return false;
}

QString timeoutText(const XoqServiceStartCommand &cmd)
{
    return QStringLiteral("%1 did not end within %2 ms").arg(cmd.program).arg(cmd.timeoutMs);
}

bool exitedWell(const XoqServiceStartCommand &cmd, QProcess &proc, QString *error)
{
    // The exit status goes first: after a crash the exit code means nothing.
    if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
        const QString why = QString::fromLocal8Bit(proc.readAllStandardError()).trimmed();
        *error = QStringLiteral("%1 failed with status %2: %3")
                     .arg(cmd.program)
                     .arg(proc.exitCode())
                     .arg(why.left(200));
        return false;
    }
    return true;
}

bool runWaited(const XoqServiceStartCommand &cmd, QString *error)
{
    QProcess proc;
    proc.setStandardOutputFile(QProcess::nullDevice());
    proc.start(cmd.program, cmd.arguments);
    if (!proc.waitForStarted(cmd.timeoutMs)) {
        *error = QStringLiteral("cannot run %1: %2").arg(cmd.program, proc.errorString());
        return false;
    }
    if (!proc.waitForFinished(cmd.timeoutMs)) {
        proc.kill();
        // Waits until the killed process is really gone, so none is left running when proc is
        // destroyed.
        proc.waitForFinished(-1);
        *error = timeoutText(cmd);
        return false;
    }
    return exitedWell(cmd, proc, error);
}

} // namespace

bool systemdRunning()
{
    return QFileInfo(QStringLiteral("/run/systemd/system")).isDir();
}

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

QString serviceFolder(const QString &windowDir, const QString &serviceName,
                      const QString &installedDir)
{
    const QDir own(windowDir);
    if (QFileInfo::exists(own.filePath(serviceName))) {
        return windowDir;
    }
    // With the window in /usr/bin and "../sbin" as installedDir this gives /usr/sbin; an absolute
    // installedDir is taken as it is.
    return QDir::cleanPath(own.filePath(installedDir));
}

XoqServiceStartCommand defaultCommand(const QString &serviceName, const QString &siblingDir,
                                      bool systemd, bool root)
{
    XoqServiceStartCommand cmd;
    if (systemd) {
        // The service name must stay the last argument: isInstalled builds the unit's file name
        // from it.
        cmd.program = QStringLiteral("systemctl");
        // A password prompt would hold the window until the time limit.
        cmd.arguments =
            QStringList{QStringLiteral("--no-ask-password"), QStringLiteral("start"), serviceName};
    } else {
        cmd.program = QDir(siblingDir).filePath(serviceName);
        cmd.detached = true;
        cmd.permitted = root;
    }
    return cmd;
}

QString commandLine(const XoqServiceStartCommand &cmd)
{
    QStringList words = cmd.arguments;
    words.removeAll(QStringLiteral("--no-ask-password"));
    words.prepend(cmd.program);
    if (cmd.detached) {
        words.prepend(QStringLiteral("sudo"));
    }
    return words.join(QLatin1Char(' '));
}

bool isInstalled(const XoqServiceStartCommand &cmd)
{
    if (cmd.program == QLatin1String("systemctl")) {
        if (cmd.arguments.isEmpty()) {
            return false;
        }
        const QString unit = cmd.arguments.last() + QStringLiteral(".service");
        for (const char *folder : {"/etc/systemd/system", "/run/systemd/system",
                                   "/lib/systemd/system", "/usr/lib/systemd/system"}) {
            if (QFileInfo::exists(QDir(QLatin1String(folder)).filePath(unit))) {
                return true;
            }
        }
        return false;
    }
    // An absolute path is checked itself; a bare name is searched for in PATH.
    const QString found = QStandardPaths::findExecutable(cmd.program);
    return !found.isEmpty() && QFileInfo(found).isExecutable();
}

bool run(const XoqServiceStartCommand &cmd, QString *error)
{
    if (!cmd.permitted) {
        *error = QStringLiteral("%1 runs only as root: not launched").arg(cmd.program);
        return false;
    }
    return cmd.detached ? runDetached(cmd, error) : runWaited(cmd, error);
}

} // namespace XoqServiceStart

XoqServiceStartJob::XoqServiceStartJob(QObject *parent) : QObject(parent)
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this,
            [this] { done(false, XoqServiceStart::timeoutText(m_cmd)); });
}

XoqServiceStartJob::~XoqServiceStartJob()
{
    dropProcess();
}

bool XoqServiceStartJob::start(const XoqServiceStartCommand &cmd)
{
    if (m_running) {
        return false;
    }
    m_running = true;
    m_cmd = cmd;
    if (cmd.detached || !cmd.permitted) {
        // Launching a daemon does not wait for it (and one this user may not run is not tried);
        // the answer still comes from the event loop, so callers see one order whichever kind
        // of command runs.
        QString error;
        const bool ok = XoqServiceStart::run(cmd, &error);
        // With this as the context, the call is dropped if the job is destroyed first.
        QTimer::singleShot(0, this, [this, ok, error] { done(ok, error); });
        return true;
    }
    m_proc = new QProcess(this);
    m_proc->setStandardOutputFile(QProcess::nullDevice());
    connect(m_proc, &QProcess::errorOccurred, this, [this](QProcess::ProcessError err) {
        // A program that failed to start never emits finished, so it is answered here. A crash
        // also arrives as an error, but finished follows it and gives the answer.
        if (err == QProcess::FailedToStart) {
            done(false,
                 QStringLiteral("cannot run %1: %2").arg(m_cmd.program, m_proc->errorString()));
        }
    });
    connect(m_proc, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, [this] {
        QString error;
        const bool ok = XoqServiceStart::exitedWell(m_cmd, *m_proc, &error);
        done(ok, error);
    });
    // The limit starts first, so that a failure reported from within start() finds it running and
    // done stops it; the other way round it could fire with no process.
    m_limit.start(cmd.timeoutMs);
    m_proc->start(cmd.program, cmd.arguments);
    return true;
}

void XoqServiceStartJob::dropProcess()
{
    m_limit.stop();
    if (!m_proc) {
        return;
    }
    // Disconnected before the kill, or the killed process's finished signal would call done again.
    m_proc->disconnect(this);
    if (m_proc->state() != QProcess::NotRunning) {
        m_proc->kill();
        m_proc->waitForFinished(1000);
    }
    // This may run inside one of the process's own signals, where deleting it at once would
    // destroy the sender.
    m_proc->deleteLater();
    m_proc = nullptr;
}

void XoqServiceStartJob::done(bool ok, const QString &error)
{
    // The first answer wins; a later one finds m_running false and is dropped.
    if (!m_running) {
        return;
    }
    dropProcess();
    // Cleared before the signal, so a slot connected to finished can call start again at once.
    m_running = false;
    emit finished(ok, error);
}
