/*
 * Runs an external program as a child process and passes its output on piece by piece as signals.
 * start() creates the QProcess and connects it. A normal exit and a failed launch both end in
 * sltProcessFinished(), which reads what is left, drops the process and emits sigFinished. stop()
 * only kills the child; the cleanup follows from the finished signal.
 */
#include "monitor_cmd_program.h"

#include <QDebug>
#include <QMetaEnum>

#include <string.h>

XoqMonitorCmdProgram::XoqMonitorCmdProgram(const QString &program_, const QStringList &arguments_,
                                           QObject *parent)
    : QObject(parent), program(program_), arguments(arguments_)
{
    memset(lineBuffer, 0, sizeof lineBuffer);
}

void XoqMonitorCmdProgram::start()
{
    if (monitoringActive) {
        qWarning() << "Can't start monitoring. He is already started";
        return;
    }
    process = new QProcess(this);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &XoqMonitorCmdProgram::sltProcessFinished);
    connect(
        process, &QProcess::errorOccurred, this,
        [this](QProcess::ProcessError error) {
            qCritical().noquote()
                << QStringLiteral("Monitoring process: ") +
                       QString::fromLatin1(
                           QMetaEnum::fromType<QProcess::ProcessError>().valueToKey(error));
            // QProcess sends no finished() when the program could not be launched, so the cleanup
            // is called by hand. A crash does bring finished() and must not be cleaned up here as
            // well.
            if (error == QProcess::FailedToStart) {
                emit sigStartError();
                sltProcessFinished();
            }
        },
        Qt::DirectConnection);
    connect(process, &QProcess::readyRead, this, &XoqMonitorCmdProgram::sltReadProgramOutput);
    connect(
        process, &QProcess::started, this,
        [this] {
            qInfo() << "Started process network monitor";
            emit sigStarted();
            monitoringActive = true;
        },
        Qt::DirectConnection);
    process->start(program, arguments, QIODevice::ReadWrite);
}

void XoqMonitorCmdProgram::sltReadProgramOutput()
{
    // Only what is there now: the child's output is never at its end while the child runs, so
    // waiting for the end here would spin the event loop's thread.
    while (process != nullptr && process->bytesAvailable() > 0) {
        // Stores at most one byte less than the buffer holds, plus a terminating zero, so a longer
        // line goes out in several signals.
        qint64 n = process->readLine(lineBuffer, sizeof lineBuffer);
        if (n < 0) {
            qWarning() << "Error read line";
            return;
        }
        if (n == 0) {
            qWarning() << "Read 0 bytes";
            return;
        }
        emit sigProgramOutput(
            QString::fromLocal8Bit(lineBuffer, static_cast<int>(strnlen(lineBuffer, n))));
    }
}

void XoqMonitorCmdProgram::sltProcessFinished()
{
    qDebug() << "sltProcessFinished";
    // The last piece of output may come without a line end.
    sltReadProgramOutput();
    monitoringActive = false;
    if (process != nullptr) {
        // Deleted later because this slot can run inside a signal of the process itself.
        process->deleteLater();
        process = nullptr;
    }
    emit sigFinished();
}

void XoqMonitorCmdProgram::stop()
{
    if (process != nullptr) {
        process->kill();
    }
}
