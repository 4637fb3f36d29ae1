#include "xoq_cmd_connect.h"

#include "xoq_cmd_auth.h"
#include "xoq_cmd_log.h"
#include "xoq_network_error_text.h"

#include <QDebug>

namespace XoqGuiCommands {

namespace {
// Codes of a node that refused, timed out or lacks the conditions of the service.
constexpr int kNodeUnavailable = 6543;
constexpr int kNoConditionOut = -1025;
// A connection that failed on the network for a reason the service did not tell apart.
constexpr int kUnknownNetwork = 3244;
} // namespace

XoqCmdConnect::XoqCmdConnect(QObject *parent) : XoqCmdClientAbstract(CmdConnection, parent) {}

void XoqCmdConnect::sendCmdConnect(QString a_addr, ushort a_port, QString a_user, QString a_pswd)
{
    QJsonObject params{{QStringLiteral("action"), QStringLiteral("Connect")},
                       {QStringLiteral("address"), a_addr},
                       {QStringLiteral("port"), int(a_port)}};
    if (!a_user.isEmpty()) {
        params.insert(QStringLiteral("user"), a_user);
    }
    if (!a_pswd.isEmpty()) {
        params.insert(QStringLiteral("password"), a_pswd);
    }
    sendCmd(&params);
}

void XoqCmdConnect::sendCmdDisconnect()
{
    const QJsonObject params{{QStringLiteral("action"), QStringLiteral("Disconnect")}};
    sendCmd(&params);
}

void XoqCmdConnect::handleResult(const QJsonObject &result)
{
    QString message;
    if (xoqResultMessage(result, &message)) {
        emit errorMessage(message);
    }
}

void XoqCmdConnect::handleError(int code, const QString &message)
{
    qDebug() << "handleError";
    XoqCmdLog::warnPayload(*m_currentObject);
    if (code == kNodeUnavailable || code == kNoConditionOut) {
        emit errorMessage(tr("Server not available. Please, try others or the same later"));
    } else if (code == kUnknownNetwork) {
        emit errorMessage(XoqNetworkErrorText::sentence(QNetworkReply::UnknownNetworkError));
    } else {
        // The service's own words, as the control server's login failures among them: one text
        // stands for no answer, a broken one and an error page alike, so no gloss fits them all.
        emit errorMessage(message);
    }
}

} // namespace XoqGuiCommands
