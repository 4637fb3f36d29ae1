// The encrypted half of the control server: the key exchange and everything sent over its key.
#include "control_server.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace testnode {

namespace {

// The size is checked after decoding; 1824 bytes arrive as 2432 characters of base64.
constexpr int kAliceMessageSize = 1824;
constexpr int kKeyIdLength = 16;
constexpr int kCookieLength = 24;
constexpr int kStreamKeyLength = 32;

QByteArray keyExchangeError(const char *text)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("error"), QString::fromLatin1(text)}})
        .toJson(QJsonDocument::Compact);
}

// The login body is "login password domain [public key]" joined by blanks without escaping;
// a password may itself hold blanks, so both readings of the tail are tried.
QStringList passwordCandidates(const QList<QByteArray> &words)
{
    QStringList out;
    // The tail is the domain alone, or the domain and a public key. For "bob a b c" the first pass
    // gives the password "a b" and the second "a".
    for (int tail = 1; tail <= 2; ++tail) {
        const int last = words.size() - 1 - tail; // index of the password's last word
        // Word 0 is the login, so a last index below 1 leaves no password. With three words only
        // the first reading remains.
        if (last < 1) {
            continue;
        }
        QByteArray password = words[1];
        for (int i = 2; i <= last; ++i) {
            password += ' ' + words[i];
        }
        out.append(QString::fromLatin1(password));
    }
    return out;
}

} // namespace

PeerReply ControlServer::keyExchange(const HttpRequest &request, const Fault &fault)
{
    // With AbortOnBase64DecodingErrors a stray character fails the decoding instead of being
    // skipped, and !alice below sees that.
    const auto alice = QByteArray::fromBase64Encoding(
        request.body, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    BobAnswer bob;
    if (!alice || alice.decoded.size() != kAliceMessageSize || !msrlnAnswer(alice.decoded, bob)) {
        return jsonReply(keyExchangeError("Bad public key"));
    }
    const QByteArray keyId = randomText(kKeyIdLength);
    // The session is stored under the raw key id, while the client gets that id in base64. It is
    // stored before a fault touches the message, so a spoiled exchange still leaves a session
    // behind.
    m_state.sessions.insert(keyId, std::make_shared<PeerCipher>(bob.secret, keyId));
    QByteArray message = bob.message;
    if (fault.kind == Fault::Kind::BobSize) {
        // A 2048-byte message with number 100 keeps its first 100 bytes; with number 3000 it gains
        // 952 random ones. The size in number is the decoded one, as base64 is applied afterwards.
        message = fault.number <= message.size()
                      ? message.left(fault.number)
                      : message + randomBytes(fault.number - message.size());
    }
    const QJsonObject answer{
        {QStringLiteral("encrypt_id"), QString::fromLatin1(keyId.toBase64())},
        {QStringLiteral("encrypt_msg"), QString::fromLatin1(message.toBase64())}};
    return jsonReply(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

PeerReply ControlServer::login(const Target &target, RecordedRequest &record, const Fault &fault)
{
    // The body is decrypted only when the sub-URL and query match, so plainBody is not filled here
    // for a misdirected login. The caller must have set target.cipher.
    if (record.subUrl != "auth" || record.query != "login" ||
        !target.cipher->decrypt(record.request.body, record.plainBody)) {
        return textReply(400, "malformed login request");
    }
    const QByteArray answer = loginAnswer(record.plainBody);
    // Refusal codes take the same way as a successful login: status 200, encrypted with the
    // session key. Only a request that cannot be read gets a plain 400.
    return textReply(200, encryptedAnswer(*target.cipher, answer, fault));
}

QByteArray ControlServer::loginAnswer(const QByteArray &words)
{
    // Two blanks in a row give an empty part, which passwordCandidates joins back, so a password
    // with a double blank survives.
    const QList<QByteArray> parts = words.split(' ');
    // Login, password and domain are the least a login body can hold.
    if (parts.size() < 3) {
        return "0xf6";
    }
    const QString user = QString::fromLatin1(parts[0]);
    if (!m_state.accounts.contains(user)) {
        return "0xf3";
    }
    bool good = false;
    for (const QString &password : passwordCandidates(parts)) {
        good = good || m_state.accounts.matches(user, password);
    }
    if (!good) {
        return "0xf2";
    }
    const QByteArray cookie = randomText(kCookieLength);
    // The cookie is what logout and streamOpen look up later, so it must be stored before the
    // answer leaves.
    m_state.cookies.insert(cookie, user);
    // The condition is made of 32 fresh random bytes, written as 64 hex digits after 0x, so it
    // differs from login to login.
    return "<auth_info><cookie>" + cookie + "</cookie><tx_cond_tpl><net>" + m_config.networkId +
           "</net><token>" + m_config.token + "</token><tx_cond>0x" + randomBytes(32).toHex() +
           "</tx_cond></tx_cond_tpl><login>" + parts[0] +
           "</login><expire_date>2099-12-31</expire_date></auth_info>";
}

PeerReply ControlServer::logout(const HttpRequest &request, const Target &target,
                                RecordedRequest &record)
{
    // Decrypting proves that the body was made with the session key; its content is recorded but
    // not compared with anything.
    if (record.subUrl != "auth" || !target.cipher->decrypt(request.body, record.plainBody)) {
        return textReply(400, "malformed logout request");
    }
    // Removing and checking are one step, so a second logout with the same cookie gets 403.
    if (m_state.cookies.remove(request.header("Cookie")) == 0) {
        return textReply(403, "not logged in");
    }
    return textReply(200, target.cipher->encrypt("ok"));
}

PeerReply ControlServer::txBack(const Target &target, RecordedRequest &record)
{
    // Receipts must come without a query, even an empty one: hasQuery is also true for a bare
    // question mark.
    if (record.subUrl != "tx_out" || record.request.hasQuery ||
        !target.cipher->decrypt(record.request.body, record.plainBody)) {
        return textReply(400, "malformed receipt");
    }
    m_state.txHashes.append(record.plainBody);
    return textReply(200, "ok");
}

PeerReply ControlServer::bugReport(const Target &target, RecordedRequest &record)
{
    // Failures are reported with status 200 and a text starting with "Error:", so a client has to
    // read the body to tell them from success.
    if (!target.cipher->decrypt(record.request.body, record.plainBody)) {
        return textReply(200, "Error: the report could not be read");
    }
    if (record.plainBody.isEmpty()) {
        return textReply(200, "Error: the report is empty");
    }
    m_state.bugReports.append(record.plainBody);
    // The number is used up before the file is written. A failed write therefore leaves a gap in
    // the file numbers, and the report stays in bugReports.
    const int number = m_state.nextReport++;
    if (!m_config.bugReportFolder.isEmpty()) {
        QFile file(m_config.bugReportFolder + QStringLiteral("/report-%1.zip").arg(number));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(record.plainBody) != record.plainBody.size()) {
            return textReply(200, "Error: the report could not be kept");
        }
    }
    return textReply(200, "Report " + QByteArray::number(number) + " saved successfully");
}

PeerReply ControlServer::streamOpen(const HttpRequest &request, const Target &target,
                                    const RecordedRequest &record, const Fault &fault)
{
    if (request.method != "GET") {
        return textReply(405, "stream requests are GET");
    }
    if (!record.subUrl.startsWith("stream_ctl,channels=")) {
        return textReply(400, "malformed stream request");
    }
    const QByteArray cookie = request.header("Cookie");
    if (!m_state.cookies.contains(cookie)) {
        return textReply(403, "not logged in");
    }
    // The grant keeps the cookie next to the stream's id and key, and it is recorded even if a
    // fault then replaces the answer. The client gets the id and the key text parted by one blank.
    StreamGrant grant;
    grant.id = QByteArray::number(m_state.nextStream++);
    grant.keyText = randomText(kStreamKeyLength);
    grant.cookie = cookie;
    m_state.streams.append(grant);
    return textReply(200, encryptedAnswer(*target.cipher, grant.id + ' ' + grant.keyText, fault));
}

} // namespace testnode
