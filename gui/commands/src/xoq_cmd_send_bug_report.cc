#include "xoq_cmd_send_bug_report.h"

#include "xoq_cmd_log.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace XoqGuiCommands {

namespace {

// Only a regular file of this user's goes: the log folder is shared, so the name could be
// anything someone else planted there.
XoqCmdFile openOwnLog(const QString &path)
{
    if (path.isEmpty()) {
        return XoqCmdFile();
    }
    XoqCmdFile file(::open(QFile::encodeName(path).constData(),
                           O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat st;
    if (!file.isOpen() || ::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid()) {
        return XoqCmdFile();
    }
    return file;
}

} // namespace

XoqCmdSendBugReport::XoqCmdSendBugReport(QObject *parent)
    : XoqCmdClientAbstract(CmdSendBugReport, parent)
{
}

void XoqCmdSendBugReport::sendBugReport(const QString &message, const QString &ownLogPath)
{
    const QJsonObject params{{QStringLiteral("message"), message}};
    sendCmdWithFile(&params, openOwnLog(ownLogPath));
}

void XoqCmdSendBugReport::handleResult(const QJsonObject &result)
{
    static const QRegularExpression nonDigit(QStringLiteral("[^0-9]"));
    QString answer = result.value(QLatin1String("bugreport_answer")).toString();
    qDebug() << "Bug report answer: " << answer;
    if (answer.contains(QLatin1String("saved successfully"))) {
        emit sigBugReportSent(answer.remove(nonDigit));
    } else {
        emit sigBugReportSent(QString());
    }
}

void XoqCmdSendBugReport::handleError(int, const QString &)
{
    XoqCmdLog::warnPayload(*m_currentObject);
    // The report was not stored; the form waits for an answer either way, so it gets one.
    emit sigBugReportSent(QString());
}

} // namespace XoqGuiCommands
