// Stream open at the node, and the requests that belong to the saved control-server session:
// logout, receipts back and the bug report.
#include "xoq_session.h"

#include <QDebug>

#include "xoq_data_local.h"
#include "xoq_reply_guards.h"

QNetworkReply *XoqSession::streamOpenRequest(QString subUrl, QString query)
{
    if (m_keyId.isEmpty()) {
        qCritical() << "Can't send request to server. Session was not initialized";
        return nullptr;
    }
    QString encodedSubUrl;
    QString encodedQuery;
    // The query is encrypted even when empty, so the path always ends in "?" and a whole block.
    if (!encodeForUrl(m_crypt.get(), subUrl, encodedSubUrl) ||
        !encodeForUrl(m_crypt.get(), query, encodedQuery)) {
        qCritical() << "Stream request could not be encrypted";
        return nullptr;
    }
    const QString path = QStringLiteral("%1/%2?%3").arg(URL_CTL, encodedSubUrl, encodedQuery);
    return sendRequest(path, nullptr, false);
}

QNetworkReply *XoqSession::streamOpenRequest(QString subUrl, QString query, QObject *obj,
                                             const char *slot)
{
    QNetworkReply *reply = streamOpenRequest(subUrl, query);
    if (reply && obj && slot) {
        connect(reply, SIGNAL(finished()), obj, slot);
    }
    return reply;
}

QNetworkReply *XoqSession::logoutRequest()
{
    qInfo() << "Logout on CDB...";
    QNetworkReply *reply =
        encRequest(QString(), URL_DB, QStringLiteral("auth"), QStringLiteral("logout"), true);
    m_logoutReply = reply;
    if (reply) {
        connect(reply, &QNetworkReply::finished, this, &XoqSession::onLogout);
    }
    // The logout counts as done once asked for: the state moves on whatever the server says.
    emit logouted();
    clearCredentials();
    m_upstreamAddress.clear();
    m_upstreamPort = 0;
    return reply;
}

void XoqSession::onLogout()
{
    qInfo() << "Logouted";
}

void XoqSession::sendTxBackRequest(QString tx)
{
    qDebug() << "Send tx back to cdb" << tx;
    if (!encRequest(tx, URL_TX, QStringLiteral("tx_out"), QString(), true)) {
        qWarning() << "Tx hash not sent back";
    }
}

void XoqSession::sendBugReport(QByteArray data)
{
    if (m_cdbCrypt) {
        sendBugReportNow(data);
        return;
    }
    const QStringList &cdbs = XoqDataLocal::instance()->cdbServers;
    if (cdbs.isEmpty()) {
        qWarning() << "No CDB address to send the bug report to";
        emit receivedBugReportAnswer(QStringLiteral("No control server to send the report to"));
        return;
    }
    setUpstream(cdbs.first(), m_controlServerPort);
    waitForExchangeThenSendBugReport(data);
    requestServerPublicKey();
}

// The report goes out right after the next successful key exchange of this session, whenever
// that comes; a later report replaces one still waiting.
void XoqSession::waitForExchangeThenSendBugReport(const QByteArray &data)
{
    m_pendingBugReport = data;
    if (m_pendingBugReportHandler) {
        return;
    }
    m_pendingBugReportHandler = connect(
        this, &XoqSession::encryptInitialized, this,
        [this] {
            disconnect(m_pendingBugReportHandler);
            m_pendingBugReportHandler = QMetaObject::Connection();
            const QByteArray report = std::move(m_pendingBugReport);
            m_pendingBugReport.clear();
            saveCdbSession();
            sendBugReportNow(report);
        },
        Qt::DirectConnection);
}

void XoqSession::sendBugReportNow(const QByteArray &data)
{
    QNetworkReply *reply = encRequestRaw(data, URL_BUG_REPORT, QString(), QString());
    m_bugReportReply = reply;
    if (!reply) {
        emit receivedBugReportAnswer(QStringLiteral("The report could not be sent"));
        return;
    }
    connect(reply, &QNetworkReply::finished, this, &XoqSession::answerBugReport);
}

void XoqSession::answerBugReport()
{
    QNetworkReply *reply = replyOf(sender());
    if (!reply) {
        return;
    }
    qInfo() << "XoqSession::answerBugReport()";
    QString answer;
    QByteArray body;
    if (reply->error() != QNetworkReply::NoError || !XoqReplyBodyLimit::read(reply, body)) {
        answer = reply->errorString();
    } else {
        const int zero = body.indexOf('\0');
        answer = QString::fromUtf8(zero < 0 ? body : body.left(zero));
    }
    qInfo() << "Answer bug-report: " << answer;
    emit receivedBugReportAnswer(answer);
}
