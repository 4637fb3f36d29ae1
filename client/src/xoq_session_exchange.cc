// The MSRLN key exchange with a control server or a VPN node.
#include "xoq_session.h"

#include <QDebug>
#include <QJsonObject>

#include "xoq_json_reader.h"
#include "xoq_key_msrln.h"
#include "xoq_reply_guards.h"

namespace {

constexpr int kEncType = 2;
constexpr int kKexType = 11;

} // namespace

// Starts the exchange: a fresh Alice message goes to the current upstream, onEnc takes the answer,
// and encryptInitialized is emitted once the session key is made. A null return has already been
// reported through a signal. Calling this again before the answer arrives makes the earlier reply
// useless.
QNetworkReply *XoqSession::requestServerPublicKey()
{
    const QByteArray alice = m_crypt->generateAliceMessage();
    if (alice.size() != XoqKeyMsrln::kAliceMessageSize) {
        qCritical() << "Failed generate session key";
        emit errorEncryptInitialization(QStringLiteral("Failed generate session key"));
        return nullptr;
    }
    const QByteArray body = alice.toBase64();
    m_encType = kEncType;
    m_kexType = kKexType;
    // With the constants above the query starts as enc_type=2,pkey_exchange_type=11. The size
    // given is that of the raw Alice message, not of the base64 body, which is about a third
    // longer.
    const QString path = QStringLiteral("%1/bm1n7ef35h98cztkg?enc_type=%2,pkey_exchange_type=%3,"
                                        "pkey_exchange_size=%4")
                             .arg(URL_ENCRYPT)
                             .arg(m_encType)
                             .arg(m_kexType)
                             .arg(XoqKeyMsrln::kAliceMessageSize);
    QNetworkReply *reply = sendRequest(path, &body, false);
    // Remembered so that onEnc can tell the answer to the latest exchange from one that was
    // replaced.
    m_encReply = reply;
    // A reply that has already stopped may have emitted finished before the connect, and onEnc
    // would then never run, so its error is reported here instead.
    if (reply && reply->isRunning()) {
        connect(reply, &QNetworkReply::finished, this, &XoqSession::onEnc);
        qDebug() << "Public key requested";
        return reply;
    }
    const QString text =
        reply ? reply->errorString() : QStringLiteral("Request could not be built");
    qCritical() << "Network error: " << text;
    emit errorNetwork(text);
    return nullptr;
}

void XoqSession::onEnc()
{
    QNetworkReply *reply = replyOf(sender());
    if (!reply || reply != m_encReply) {
        // A newer exchange replaced this one's key pair: its answer can no longer be used.
        qDebug() << "Enc reply of a replaced key exchange ignored";
        return;
    }
    qDebug() << "Enc reply";
    if (reply->error() != QNetworkReply::NoError) {
        reportEncReplyError(reply);
        return;
    }
    QByteArray body;
    if (!XoqReplyBodyLimit::read(reply, body)) {
        emit errorEncryptInitialization(QStringLiteral("Bad response from server"));
        return;
    }
    if (body.isEmpty()) {
        qWarning() << "Empty enc reply...";
        emit errorEncryptInitialization(QStringLiteral("Empty enc reply"));
        return;
    }
    // The answer is read into local variables first, so a bad one leaves m_keyId as it was.
    QString keyId;
    QByteArray bob;
    if (!readKeyExchangeAnswer(body, keyId, bob)) {
        return;
    }
    if (!m_crypt->makeSessionKey(bob, keyId.toLatin1())) {
        qCritical() << "Failed generate session key";
        emit errorEncryptInitialization(QStringLiteral("Failed generate session key"));
        return;
    }
    // The key id is taken only with the session key it belongs to.
    m_keyId = keyId;
    qDebug() << "Encryption initialized";
    emit encryptInitialized();
}

void XoqSession::reportEncReplyError(QNetworkReply *reply)
{
    const QString text = reply->errorString();
    qCritical() << "Network error: " << text;
    // Refused and cancelled share one code, so a request cancelled by its time-out is reported
    // like a refused connection. Errors outside the listed cases carry only their text.
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::OperationCanceledError:
        emit errorNetwork(kCodeRefusedOrCancelled, text);
        break;
    case QNetworkReply::UnknownNetworkError:
        emit errorNetwork(kCodeUnknownNetwork, text);
        break;
    default:
        emit errorNetwork(text);
        break;
    }
}

// Reads {"encrypt_id", "encrypt_msg"} into the key id and the server's Bob message; reports
// every other answer and returns false.
bool XoqSession::readKeyExchangeAnswer(const QByteArray &body, QString &keyId, QByteArray &bob)
{
    XoqJsonError error;
    const QJsonDocument doc = xoqJsonFromOutside(body, &error);
    if (doc.isNull()) {
        qCritical() << "Can't parse response from server" << error.text;
        emit errorEncryptInitialization(QStringLiteral("Can't parse response from server"));
        return false;
    }
    // A document that is an array gives an empty object here and ends in the missing-fields branch
    // below.
    const QJsonObject answer = doc.object();
    // The server's own error is looked for first; otherwise its text would be lost behind the
    // general message about missing fields.
    if (answer.contains(QLatin1String("error"))) {
        const QString text = answer.value(QLatin1String("error")).toString();
        qCritical() << "Got error message from server:" << text;
        emit errorEncryptInitialization(text);
        return false;
    }
    if (!answer.contains(QLatin1String("encrypt_id")) ||
        !answer.contains(QLatin1String("encrypt_msg"))) {
        emit errorEncryptInitialization(QStringLiteral("Bad response from server"));
        return false;
    }
    QByteArray id =
        QByteArray::fromBase64(answer.value(QLatin1String("encrypt_id")).toString().toLatin1());
    // The decoded id may carry a terminating zero and bytes after it: "ab\0cd" gives "ab". Without
    // a zero the whole value is used.
    const int zero = id.indexOf('\0');
    keyId = QString::fromUtf8(zero < 0 ? id : id.left(zero));
    // The key id goes into every later request's headers, so it must be a plain header text.
    if (!XoqConnectClient::isSafeHeaderValue(keyId)) {
        qCritical() << "Key id from server can't be used in requests";
        emit errorEncryptInitialization(QStringLiteral("Bad response from server"));
        return false;
    }
    // By now keyId is already filled in, so the caller may use the outputs only when true is
    // returned.
    bob = QByteArray::fromBase64(answer.value(QLatin1String("encrypt_msg")).toString().toLatin1());
    // fromBase64 skips characters that are not base64 instead of failing, so damaged text can show
    // up here as a wrong length.
    if (bob.size() != XoqKeyMsrln::kBobMessageSize) {
        qCritical() << "Server Bob message is failed, length = " << bob.size();
        emit errorEncryptInitialization(QStringLiteral("Bad length encrypt message from server"));
        return false;
    }
    return true;
}
