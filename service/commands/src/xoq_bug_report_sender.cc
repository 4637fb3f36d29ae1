/*
 * Packs the user's message and the logs into a zip in the work folder and hands its bytes to the
 * session to send. An empty folder argument falls back to the service's data folder, and if that
 * is unknown too, or the zip fails, nothing reaches the session.
 */
#include "xoq_bug_report_sender.h"

#include "xoq_bug_report.h"
#include "xoq_session.h"
#include "xoq_win32.h"

#include <QDebug>

QString XoqBugReportSender::serviceDataFolder()
{
    const char *root = xoq_win32_common_documents();
    if (!root || !*root) {
        return QString();
    }
    return QString::fromUtf8(root) + QLatin1Char('/') + QLatin1String(XOQ_PROGRAM_FOLDER_NAME);
}

XoqBugReportSender::XoqBugReportSender(XoqSession *session, QObject *parent,
                                       const QString &workFolder, const QString &logFilePath,
                                       uid_t asker)
    : QObject(parent), m_session(session),
      m_workFolder(workFolder.isEmpty() ? serviceDataFolder() : workFolder),
      m_logFilePath(logFilePath), m_asker(asker)
{
}

void XoqBugReportSender::send(QString message, XoqCmdFile guiLog)
{
    XoqBugReport report(m_logFilePath, QString(), m_asker);
    // The report gets only the descriptor number; guiLog, taken by value, keeps holding the file
    // until send() returns.
    report.setGuiLogFile(guiLog.fd());
    if (m_workFolder.isEmpty() || !report.createZip(message, m_workFolder)) {
        qDebug() << "Bug-report sending canceled";
        return;
    }
    m_session->sendBugReport(report.zipData);
}
