#include "xoq_cmd_connect.h"

#include "xoq_cmd_auth.h"
#include "xoq_cmd_log.h"
#include "xoq_network_error_text.h"

#include <QDebug>

namespace XoqGuiCommands {

namespace {
// A node that refused or timed out.
constexpr int kNodeUnavailable = 6543;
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
    } else if (code == kUnknownNetwork) {
        emit errorMessage(XoqNetworkErrorText::sentence(QNetworkReply::UnknownNetworkError));
    } else {
        // The service's own words, as the control server's login failures among them: one text
        // stands for no answer, a broken one and an error page alike, so no gloss fits them all.
        emit errorMessage(message);
    }
}

} // namespace XoqGuiCommands
