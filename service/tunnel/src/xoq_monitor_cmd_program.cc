/*
 * Starts a child program through QProcess, passes on its output piece by piece and reports its
 * start, failed start and end as signals. Each start makes a new QProcess, whose own signals drive
 * the rest: output leads to sltReadProgramOutput, an end or a failed start to sltProcessFinished,
 * which lets the object go.
 */
#include "xoq_monitor_cmd_program.h"

#include <QDebug>
#include <QMetaEnum>

#include <string.h>

XoqMonitorCmdProgram::XoqMonitorCmdProgram(const QString &program, const QStringList &arguments,
                                           QObject *parent)
    : QObject(parent), m_program(program), m_arguments(arguments)
{
    memset(m_lineBuffer, 0, sizeof m_lineBuffer);
}

void XoqMonitorCmdProgram::start()
{
    if (m_monitoringActive) {
        qWarning() << "Can't start monitoring. He is already started";
        return;
    }
    m_process = new QProcess(this);
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &XoqMonitorCmdProgram::sltProcessFinished);
    connect(
        m_process, &QProcess::errorOccurred, this,
        [this](QProcess::ProcessError error) {
            qCritical().noquote()
                << QStringLiteral("Monitoring process: ") +
                       QString::fromLatin1(
                           QMetaEnum::fromType<QProcess::ProcessError>().valueToKey(error));
            // Qt sends no finished signal for a program that never started, so the clean-up is
            // called by hand; listeners get sigStartError, then sigFinished.
            if (error == QProcess::FailedToStart) {
                emit sigStartError();
                sltProcessFinished();
            }
        },
        Qt::DirectConnection);
    connect(m_process, &QProcess::readyRead, this, &XoqMonitorCmdProgram::sltReadProgramOutput);
    connect(
        m_process, &QProcess::started, this,
        [this] {
            qInfo() << "Started process network monitor";
            emit sigStarted();
            m_monitoringActive = true;
        },
        Qt::DirectConnection);
    m_process->start(m_program, m_arguments, QIODevice::ReadWrite);
}

void XoqMonitorCmdProgram::sltReadProgramOutput()
{
    // Only what is there now: the child's output is never at its end while the child runs, so
    // waiting for the end here would spin the event loop's thread.
    while (m_process != nullptr && m_process->bytesAvailable() > 0) {
        // readLine keeps the line end and adds a zero byte, so 600 bytes arrive as 511 and then
        // 89.
        qint64 n = m_process->readLine(m_lineBuffer, sizeof m_lineBuffer);
        if (n < 0) {
            qWarning() << "Error read line";
            return;
        }
        if (n == 0) {
            qWarning() << "Read 0 bytes";
            return;
        }
        emit sigProgramOutput(
            QString::fromLocal8Bit(m_lineBuffer, static_cast<int>(strnlen(m_lineBuffer, n))));
    }
}

void XoqMonitorCmdProgram::sltProcessFinished()
{
    qDebug() << "sltProcessFinished";
    // The last piece of output may come without a line end.
    sltReadProgramOutput();
    m_monitoringActive = false;
    // This can run inside a signal of the process itself, so deletion waits for the event loop.
    // The pointer is cleared before sigFinished, so a stop from then on does nothing.
    if (m_process != nullptr) {
        m_process->deleteLater();
        m_process = nullptr;
    }
    emit sigFinished();
}

void XoqMonitorCmdProgram::stop()
{
    if (m_process != nullptr) {
        // Does not wait: the end arrives later through finished.
        m_process->kill();
    }
}
