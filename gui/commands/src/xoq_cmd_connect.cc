#include "xoq_cmd_connect.h"

#include "xoq_cmd_auth.h"
#include "xoq_cmd_log.h"
#include "xoq_network_error_text.h"
#include "xoq_session.h"

#include <QDebug>

namespace XoqGuiCommands {

namespace {
// A node that refused or timed out.
constexpr int kNodeUnavailable = XoqSession::kCodeRefusedOrCancelled;
// The control server refused the key exchange or did not answer it. Every server of the list is
// reached through that one control server, so another server would fare no better.
constexpr int kControlServerAway = XoqSession::kCodeControlServerAway;
// The node answered and refused the account's condition: it has no login of this account that
// it accepts, as after a change of the password.
constexpr int kNoConditionOut = -1025;
// The service's own words, among them the control server's refusals of the login.
constexpr int kServiceText = -31000;
// A connection that failed on the network for a reason the service did not tell apart.
constexpr int kUnknownNetwork = 3244;
} // namespace

XoqCmdConnect::XoqCmdConnect(QObject *parent) : XoqCmdClientAbstract(CmdConnection, parent) {}

// A refused login ends the connection: the service disconnects, and nothing is protected until
// the user signs in again.
QString XoqCmdConnect::passwordRefusedText()
{
    return tr("The server refused the sign-in: check your password. The VPN is off and your "
              "traffic is not protected.");
}

QString XoqCmdConnect::loginUnknownText()
{
    return tr("The server does not know this email address: check it. The VPN is off and your "
              "traffic is not protected.");
}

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
    if (code == kNoConditionOut ||
        (code == kServiceText && message == QLatin1String("Incorrect password"))) {
        emit errorMessage(passwordRefusedText());
    } else if (code == kServiceText && message == QLatin1String("Login not found in database")) {
        emit errorMessage(loginUnknownText());
    } else if (code == kNodeUnavailable) {
        emit errorMessage(tr("Server not available. Please, try others or the same later"));
    } else if (code == kControlServerAway) {
        emit errorMessage(tr("The control server cannot be reached, so no server can be "
                             "connected right now. Try again in a few minutes."));
    } else if (code == kServiceText && message == QLatin1String(XoqSession::kLoginNoAnswer)) {
        emit errorMessage(tr("The control server did not answer the sign-in. Check your "
                             "internet connection and try again."));
    } else if (code == kServiceText && message == QLatin1String(XoqSession::kLoginErrorPage)) {
        emit errorMessage(tr("The control server could not take the sign-in right now. Try "
                             "again in a few minutes."));
    } else if (code == kUnknownNetwork) {
        emit errorMessage(XoqNetworkErrorText::sentence(QNetworkReply::UnknownNetworkError));
    } else {
        // The service's own words: an answer of the control server that could not be read,
        // among others.
        emit errorMessage(message);
    }
}

} // namespace XoqGuiCommands
