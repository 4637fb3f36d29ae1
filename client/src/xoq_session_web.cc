// The requests that use no session key: the sign-up on the product's web site and the news
// from the first control server.
#include "xoq_session.h"

#include <QDebug>
#include <QJsonObject>

#include "xoq_data_local.h"
#include "xoq_json_reader.h"
#include "xoq_reply_guards.h"

// Posts the sign-up form and reports through signals, since nothing is returned. Both fields are
// encoded from UTF-8, so "a&b" is sent as "a%26b" and U+00E9 as "%C3%A9".
void XoqSession::sendSignUpRequest(QString host, QString email, QString password)
{
    const XoqHeaderList headers{
        {QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")}};
    // Every byte but letters, digits and "-._~" is percent-encoded, so "&", "=", "+" and "%"
    // in either field cannot change the form's shape.
    const QByteArray body = "email=" + email.toUtf8().toPercentEncoding() +
                            "&password=" + password.toUtf8().toPercentEncoding();
    QNetworkReply *reply = XoqConnectClient::instance()->requestPost(host, m_sitePort, URL_SIGN_UP,
                                                                     body, true, &headers);
    m_signUpReply = reply;
    if (!reply) {
        qWarning() << "Sign-up request could not be built";
        emit sigSignUpAnswer(QStringLiteral("Can't send sign-up request"));
        return;
    }
    // Without a limit a site that never answers would leave the sign-up waiting forever.
    new XoqReplyTimeout(reply, m_signUpTimeoutMs);
    connect(reply, &QNetworkReply::finished, this, &XoqSession::answerSignUp);
}

void XoqSession::answerSignUp()
{
    QNetworkReply *reply = replyOf(sender());
    if (!reply) {
        return;
    }
    qInfo() << "answerSignUp";
    // Transport errors and HTTP error statuses go out as sigSignUpFailed with their code; the
    // other outcomes, an oversized body included, go out as text in sigSignUpAnswer.
    if (reply->error() != QNetworkReply::NoError) {
        qInfo() << reply->errorString();
        emit sigSignUpFailed(reply->error(), reply->errorString());
        return;
    }
    QByteArray body;
    if (!XoqReplyBodyLimit::read(reply, body)) {
        qInfo() << reply->errorString();
        emit sigSignUpAnswer(reply->errorString());
        return;
    }
    // Given {"result":{"message":"Done"}} this emits "Done". If the body is not JSON, or a level
    // is missing or of another type, each step yields an empty value and the signal carries an
    // empty text, so listeners still get an answer.
    const QJsonObject result =
        xoqJsonFromOutside(body).object().value(QLatin1String("result")).toObject();
    emit sigSignUpAnswer(result.value(QLatin1String("message")).toString());
}

// Failures on the way to the news are only logged, so a caller must not wait for a signal after
// each call.
void XoqSession::getNews()
{
    const QStringList &cdbs = XoqDataLocal::instance()->cdbServers;
    if (cdbs.isEmpty()) {
        qWarning() << "Error on pulling the news"
                   << "(no CDB address)";
        return;
    }
    // No header list is passed, so this call hands over neither the cookie nor a key id, and it
    // works before login.
    QNetworkReply *reply = XoqConnectClient::instance()->requestGet(
        cdbs.first(), m_controlServerPort, URL_NEWS, false);
    if (!reply) {
        qWarning() << "Error on pulling the news";
        return;
    }
    new XoqReplyTimeout(reply, m_newsTimeoutMs);
    connect(reply, &QNetworkReply::finished, this, &XoqSession::answerNews);
}

void XoqSession::answerNews()
{
    QNetworkReply *reply = replyOf(sender());
    if (!reply) {
        return;
    }
    QByteArray body;
    // The body is read only when the reply has no error, because the second test is skipped
    // otherwise.
    if (reply->error() != QNetworkReply::NoError || !XoqReplyBodyLimit::read(reply, body)) {
        qWarning() << "Error on pulling the news";
        return;
    }
    qInfo() << "News received";
    const QJsonDocument doc = xoqJsonArrayReply(body);
    // An answer that xoqJsonArrayReply turns down is dropped here without a signal.
    if (!doc.isNull()) {
        emit sigReceivedNewsMessage(doc);
    }
}
