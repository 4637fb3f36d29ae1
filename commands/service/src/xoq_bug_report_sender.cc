/*
 * Zips a bug report around the given message in a work folder and hands the archive's data to the
 * session.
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
        // The empty result makes send() cancel, unless the constructor was given a folder.
        return QString();
    }
    return QString::fromUtf8(root) + QLatin1Char('/') + QLatin1String(XOQ_PROGRAM_FOLDER_NAME);
}

XoqBugReportSender::XoqBugReportSender(XoqSession *session, QObject *parent,
                                       const QString &workFolder, const QString &logFilePath)
    : QObject(parent), m_session(session),
      m_workFolder(workFolder.isEmpty() ? serviceDataFolder() : workFolder),
      m_logFilePath(logFilePath)
{
}

void XoqBugReportSender::send(QString message)
{
    XoqBugReport report(m_logFilePath);
    // The folder is tested first, so createZip never runs without one, and zipData is used only
    // after it succeeds.
    if (m_workFolder.isEmpty() || !report.createZip(message, m_workFolder)) {
        qDebug() << "Bug-report sending canceled";
        return;
    }
    m_session->sendBugReport(report.zipData);
}
