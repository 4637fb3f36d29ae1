#include "xoq_service_start.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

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
        proc.waitForFinished(-1);
        *error = QStringLiteral("%1 did not end within %2 ms").arg(cmd.program).arg(cmd.timeoutMs);
        return false;
    }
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

} // namespace

bool systemdRunning()
{
    return QFileInfo(QStringLiteral("/run/systemd/system")).isDir();
}

XoqServiceStartCommand defaultCommand(const QString &serviceName, const QString &siblingDir,
                                      bool systemd)
{
    XoqServiceStartCommand cmd;
    if (systemd) {
        cmd.program = QStringLiteral("systemctl");
        // A password prompt would hold the window until the time limit.
        cmd.arguments =
            QStringList{QStringLiteral("--no-ask-password"), QStringLiteral("start"), serviceName};
    } else {
        cmd.program = QDir(siblingDir).filePath(serviceName);
        cmd.detached = true;
    }
    return cmd;
}

bool run(const XoqServiceStartCommand &cmd, QString *error)
{
    return cmd.detached ? runDetached(cmd, error) : runWaited(cmd, error);
}

} // namespace XoqServiceStart
