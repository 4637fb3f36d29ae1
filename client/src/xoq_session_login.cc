// The encrypted login at the control server and the reading of its answer.
#include "xoq_session.h"

#include <QDebug>
#include <QXmlStreamReader>

#include "xoq_reply_guards.h"

namespace {

struct RefusalCode {
    const char *code;
    const char *message;
};

// "0xf2" depends on whether a user was given; see loginRefusal.
const RefusalCode kRefusals[] = {
    {"0xf0", "Unknown authorization error"},
    {"0xf3", "Login not found in database"},
    {"0xf5", "Can't connect to database"},
    {"0xf6", "Incorrect symbols in request"},
};

// The message of a refusal code at the start of the answer, or a null text.
QString loginRefusal(const QString &answer, const QString &user)
{
    const QStringRef code = answer.leftRef(4);
    if (code == QLatin1String("0xf2")) {
        return user.isEmpty() ? QStringLiteral("Login not found in database")
                              : QStringLiteral("Incorrect password");
    }
    for (const RefusalCode &r : kRefusals) {
        if (code == QLatin1String(r.code)) {
            return QString::fromLatin1(r.message);
        }
    }
    return QString();
}

QByteArray upToZero(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

// The user a login reply was asked for: "0xf2" reads differently with and without one, and a
// second login may have started before this one's answer came.
const char kLoginUserProperty[] = "xoqLoginUser";

} // namespace

QNetworkReply *XoqSession::authorizeRequest(QString a_user, QString a_password, QString a_domain,
                                            QString a_pkey)
{
    m_user = a_user;
    m_userInfo.clear();
    QString body = a_user + QLatin1Char(' ') + a_password + QLatin1Char(' ') + a_domain;
    if (!a_pkey.isNull()) {
        body += QLatin1Char(' ') + a_pkey;
    }
    if (!fitsLatin1(body)) {
        // Sent as Latin-1 it would arrive altered and be refused for a reason nobody could see.
        qWarning() << "Login data holds characters that can't be sent";
        emit errorAuthorization(QStringLiteral("Incorrect symbols in request"));
        return nullptr;
    }
    QNetworkReply *reply =
        encRequest(body, URL_DB, QStringLiteral("auth"), QStringLiteral("login"), false);
    m_authReply = reply;
    if (!reply) {
        qCritical() << "Can't send request";
        emit errorAuthorization(QStringLiteral("Authorization request error, please report"));
        return nullptr;
    }
    reply->setProperty(kLoginUserProperty, a_user);
    connect(reply, &QNetworkReply::finished, this, &XoqSession::onAuthorize);
    return reply;
}

// QNetworkReply groups its codes by hundreds: below 100 the connection (refused, closed, not
// found, timed out, cancelled by the request's time-out), 201-499 an answer that is an error.
QString XoqSession::loginFailureText(const QNetworkReply *reply)
{
    const int code = static_cast<int>(reply->error());
    if (XoqReplyBodyLimit::exceeded(reply) || code == QNetworkReply::NoError) {
        return QLatin1String(kLoginBrokenAnswer);
    }
    if (code < 100) {
        return QLatin1String(kLoginNoAnswer);
    }
    if (code > 200 && code < 500) {
        return QLatin1String(kLoginErrorPage);
    }
    return QLatin1String(kLoginBrokenAnswer);
}

void XoqSession::onAuthorize()
{
    QNetworkReply *reply = replyOf(sender());
    if (!reply) {
        return;
    }
    qDebug() << "Auth reply";
    QByteArray body;
    if (reply->error() != QNetworkReply::NoError || !XoqReplyBodyLimit::read(reply, body)) {
        qCritical() << reply->errorString();
        emit errorAuthorization(loginFailureText(reply));
        return;
    }
    if (body.isEmpty()) {
        emit errorAuthorization(QStringLiteral("Wrong answer from server"));
        return;
    }
    QByteArray decoded;
    m_crypt->decode(body, decoded, XoqCrypt::KeyRoleSession);
    const QByteArray text = upToZero(decoded);
    const QString refusal =
        loginRefusal(QString::fromLatin1(text), reply->property(kLoginUserProperty).toString());
    if (!refusal.isNull()) {
        emit errorAuthorization(refusal);
        return;
    }
    readLoginAnswer(text);
}

void XoqSession::readLoginAnswer(const QByteArray &decoded)
{
    QXmlStreamReader xml(decoded);
    bool loggedIn = false;
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        qDebug() << " name = " << name;
        if (name == QLatin1String("err_str")) {
            const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
            qDebug() << " Error str = " << text;
            emit errorAuthorization(QStringLiteral("Server replied error string: '%1'").arg(text));
            return;
        }
        if (name != QLatin1String("auth_info")) {
            xml.skipCurrentElement();
            continue;
        }
        if (!readAuthInfo(xml)) {
            return;
        }
        emit authorized(m_cookie);
        loggedIn = true;
    }
    if (!loggedIn) {
        emit errorAuthorization(QStringLiteral("Authorization error"));
    }
}

// The children of "auth_info"; false when the answer was refused on the way.
bool XoqSession::readAuthInfo(QXmlStreamReader &xml)
{
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        qDebug() << " auth_info = " << name;
        if (name == QLatin1String("tx_cond_tpl")) {
            readTxCondTemplate(xml);
            continue;
        }
        const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
        if (name == QLatin1String("cookie")) {
            // The cookie goes into every later request's headers.
            if (!XoqConnectClient::isSafeHeaderValue(text)) {
                qWarning() << "Cookie from server can't be used in requests";
                emit errorAuthorization(QStringLiteral("Authorization error"));
                return false;
            }
            m_cookie = text;
            qDebug() << "m_cookie: ";
            emit authorized(m_cookie);
        } else {
            m_userInfo.insert(name, text);
            qDebug() << "Add user information: " << name << text;
        }
    }
    return true;
}

void XoqSession::readTxCondTemplate(QXmlStreamReader &xml)
{
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        qDebug() << " tx_cond_tpl: " << name;
        const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
        if (name == QLatin1String("net")) {
            m_srvNet = text;
            qDebug() << "m_srvNet: " << m_srvNet;
        } else if (name == QLatin1String("token")) {
            m_srvToken = text;
            qDebug() << "m_srvToken: ";
        } else if (name == QLatin1String("tx_cond")) {
            m_srvTxCond = text;
            qDebug() << "m_srvTxCond: " << m_srvTxCond;
        } else {
            qWarning() << "Unknown element" << text;
        }
    }
}
