/*
 * Checks whether the tunnel driver is available and loads it by running an external program.
 * Results go to the client through the command object's sendValue(). check() answers at once,
 * while install() returns right after starting the process and answers later from the finished
 * handler.
 */
#include "xoq_tap_driver.h"

#include "xoq_cmd_tun_tap.h"
#include "xoq_win32.h"

#include <QDebug>
#include <QProcess>
#include <QStandardPaths>

using namespace XoqServiceCommands;

bool XoqTapDriver::systemCheck()
{
    return xoq_win32_tap_adapter_guid() != nullptr;
}

QStringList XoqTapDriver::systemInstaller()
{
    // systemd and sudo do not always put the system folders on PATH.
    QString modprobe = QStandardPaths::findExecutable(QStringLiteral("modprobe"));
    if (modprobe.isEmpty()) {
        modprobe = QStandardPaths::findExecutable(
            QStringLiteral("modprobe"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    }
    if (modprobe.isEmpty()) {
        // An absolute path even when nothing was found: the start then fails and is logged, and
        // the list is never empty.
        modprobe = QStringLiteral("/sbin/modprobe");
    }
    return {modprobe, QStringLiteral("tun")};
}

XoqTapDriver::XoqTapDriver(XoqCmdTunTap *command, QObject *parent, Check check,
                           QStringList installer)
    : QObject(parent), m_command(command), m_check(std::move(check)),
      m_installer(std::move(installer))
{
}

void XoqTapDriver::check()
{
    m_command->sendValue(m_check() ? QStringLiteral("ok") : QStringLiteral("error"));
}

void XoqTapDriver::install()
{
    if (m_installer.isEmpty()) {
        qCritical() << "Error install tun tap Driver";
        return;
    }
    // Owned by this object, so a process still running is destroyed with it; otherwise the
    // handlers below release it.
    auto *process = new QProcess(this);
    qDebug() << "Tap driver is located: " << m_installer.join(QLatin1Char(' '));
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this, process](int exitCode, QProcess::ExitStatus status) {
                // The exit code means something only after a normal exit, so a crash must not pass
                // as success on its code alone.
                if (status == QProcess::NormalExit && exitCode == 0) {
                    m_command->sendValue(QStringLiteral("ok"));
                } else {
                    qCritical() << "Error install tun tap Driver";
                }
                process->deleteLater();
            });
    // A loader that cannot start never finishes; release it rather than keep it for good.
    connect(process, &QProcess::errorOccurred, this, [process](QProcess::ProcessError error) {
        // Other errors are left alone here: a crash, for one, is still followed by finished, whose
        // handler releases the process.
        if (error == QProcess::FailedToStart) {
            qCritical() << "Error install tun tap Driver:" << process->errorString();
            process->deleteLater();
        }
    });
    // Nobody reads what the loader prints; a full pipe must never stall it.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // The first entry is the program and the rest are its arguments, passed without a shell:
    // "/sbin/modprobe", "tun" runs modprobe with the one argument tun.
    process->setProgram(m_installer.first());
    process->setArguments(m_installer.mid(1));
    process->start(QIODevice::ReadWrite);
}
