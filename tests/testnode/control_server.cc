/*
 * Answers the HTTP control requests of a test peer. handle() finds the route, which also decrypts
 * the request under the session its KeyID header names, then looks up the fault set for that
 * route. Either the fault makes the whole reply or dispatch() passes the request to the route's
 * handler, which may still apply the fault itself. Sessions, faults and the list of recorded
 * requests live in the shared peer state.
 */
#include "control_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace testnode {

namespace {

const QByteArray kKeyExchangeTarget =
    "/enc_init/bm1n7ef35h98cztkg?enc_type=2,pkey_exchange_type=11,pkey_exchange_size=1824";

// Neither JSON nor base64 nor a whole number of cipher blocks.
const QByteArray kGarbage = QByteArray("\x01{garbage\xff", 10);

bool fromBase64Url(const QByteArray &text, QByteArray &out)
{
    // Without the abort flag Qt would skip invalid characters and return what is left. Empty text
    // decodes without an error, so it is refused separately; out is overwritten even on failure.
    const auto result = QByteArray::fromBase64Encoding(
        text, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    out = result.decoded;
    return bool(result) && !text.isEmpty();
}

} // namespace

PeerReply textReply(int status, const QByteArray &body)
{
    PeerReply reply;
    reply.response.status = status;
    reply.response.body = body;
    return reply;
}

PeerReply jsonReply(const QByteArray &body)
{
    PeerReply reply = textReply(200, body);
    reply.response.contentType = "application/json";
    return reply;
}

// True means that the reply is complete and the route's handler must not run. Kinds that need the
// handler, such as Slow, Plain and WrongKey, fall to the default and return false.
bool genericFault(const Fault &fault, PeerReply &out)
{
    switch (fault.kind) {
    case Fault::Kind::Silent:
        out.mode = PeerReply::Mode::Silent;
        return true;
    case Fault::Kind::Close:
        out.mode = PeerReply::Mode::Close;
        return true;
    case Fault::Kind::Status:
        out = textReply(fault.number, "refused on purpose");
        return true;
    case Fault::Kind::Empty:
        out = textReply(200, QByteArray());
        return true;
    case Fault::Kind::Garbage:
        out = textReply(200, kGarbage);
        return true;
    case Fault::Kind::Json:
        out = jsonReply(fault.text.toUtf8());
        return true;
    default:
        return false;
    }
}

// Plain swaps the content but keeps the session's cipher, so the client can decrypt it and meets
// the chosen text. WrongKey keeps the content but encrypts it under a fresh random key that the
// client does not have.
QByteArray encryptedAnswer(const PeerCipher &cipher, const QByteArray &plain, const Fault &fault)
{
    if (fault.kind == Fault::Kind::Plain) {
        return cipher.encrypt(fault.text.toUtf8());
    }
    if (fault.kind == Fault::Kind::WrongKey) {
        const PeerCipher stranger(randomBytes(32), QByteArray());
        return stranger.encrypt(plain);
    }
    return cipher.encrypt(plain);
}

ControlServer::ControlServer(PeerState &state, const PeerConfig &config,
                             std::function<QPair<QString, quint16>()> ownAddress)
    : m_state(state), m_config(config), m_ownAddress(std::move(ownAddress))
{
}

PeerReply ControlServer::handle(const HttpRequest &request)
{
    RecordedRequest record;
    record.request = request;
    Target target;
    record.route = routeOf(request, target, record);
    // Faults are kept by route name, so the route has to be known first. By now the record also
    // holds whatever could be decrypted, even if a fault then replaces the reply.
    const Fault fault = m_state.faults.get(record.route);
    PeerReply reply;
    if (!genericFault(fault, reply)) {
        reply = dispatch(record.route, request, target, record, fault);
        // A slow reply is the handler's normal one, held back: number 3000 sets a delay of 3000
        // ms.
        if (fault.kind == Fault::Kind::Slow) {
            reply.delayMs = fault.number;
        }
    }
    // Appended last because dispatch() hands the record to handlers by reference, and the list
    // must get it with what they wrote.
    m_state.requests.append(record);
    return reply;
}

// Besides naming the route, fills target and record for the routes that belong to a session. The
// key exchange, news, node list and ping leave target.ok as it was.
QString ControlServer::routeOf(const HttpRequest &request, Target &target,
                               RecordedRequest &record) const
{
    const QByteArray &path = request.path;
    if (path.startsWith("/enc_init/")) {
        return route::kEncInit;
    }
    if (path.startsWith("/db/")) {
        if (!decryptTarget(request, "/db/", target, record)) {
            return route::kLogin; // undecodable: answered as a refused login
        }
        // Login and logout share the /db/ prefix, so only the decrypted query tells them apart.
        return record.query == "logout" ? route::kLogout : route::kLogin;
    }
    if (path.startsWith("/tx/")) {
        // An undecodable request still reaches its route, whose handler reads target.ok.
        (void)decryptTarget(request, "/tx/", target, record);
        return route::kTx;
    }
    if (path.startsWith("/stream_ctl/")) {
        (void)decryptTarget(request, "/stream_ctl/", target, record);
        return route::kStreamCtl;
    }
    // Nothing in the path is encrypted here, so a known key id alone makes the target ok.
    if (path == "/bugreport") {
        target.keyId = request.header("KeyID");
        target.cipher = m_state.sessions.value(target.keyId);
        target.ok = bool(target.cipher);
        return route::kBugReport;
    }
    if (path == "/news") {
        return route::kNews;
    }
    if (path == "/nodelist") {
        return route::kNodeList;
    }
    if (path == "/server-info/version") {
        return route::kPing;
    }
    return QStringLiteral("unknown");
}

// The path after the prefix becomes record.subUrl and the query becomes record.query, each decoded
// from base64url and then decrypted. target.ok is set only when both succeed, but the cipher is
// already set when a known session sends something undecodable, so handlers must go by ok and not
// by the cipher.
bool ControlServer::decryptTarget(const HttpRequest &request, const QByteArray &prefix,
                                  Target &target, RecordedRequest &record) const
{
    target.keyId = request.header("KeyID");
    target.cipher = m_state.sessions.value(target.keyId);
    if (!target.cipher) {
        return false;
    }
    QByteArray cipherText;
    if (!fromBase64Url(request.path.mid(prefix.size()), cipherText) ||
        !target.cipher->decrypt(cipherText, record.subUrl)) {
        return false;
    }
    // A request without a query passes, while one marked as having a query that is empty fails in
    // fromBase64Url.
    if (request.hasQuery && (!fromBase64Url(request.query, cipherText) ||
                             !target.cipher->decrypt(cipherText, record.query))) {
        return false;
    }
    target.ok = true;
    return true;
}

PeerReply ControlServer::dispatch(const QString &routeName, const HttpRequest &request,
                                  const Target &target, RecordedRequest &record, const Fault &fault)
{
    if (routeName == route::kEncInit) {
        // The whole target is compared, query included, so the same parameters in another order
        // are refused. The refusal is JSON with status 200, not an HTTP error.
        if (request.method != "POST" || request.target != kKeyExchangeTarget) {
            return jsonReply("{\"error\": \"Unsupported key exchange request\"}");
        }
        return keyExchange(request, fault);
    }
    if (routeName == route::kNews) {
        return news();
    }
    if (routeName == route::kNodeList) {
        return nodeList();
    }
    if (routeName == route::kPing) {
        return textReply(200, "6.2");
    }
    if (routeName == QLatin1String("unknown")) {
        return textReply(404, "no such page");
    }
    // Routes above this check need no session. Those below use target.cipher, so a new route that
    // decrypts or encrypts belongs after it.
    if (!target.ok) {
        return textReply(401, "unknown key id or undecodable request");
    }
    if (routeName == route::kLogin) {
        return login(target, record, fault);
    }
    if (routeName == route::kLogout) {
        return logout(request, target, record);
    }
    if (routeName == route::kTx) {
        return txBack(target, record);
    }
    if (routeName == route::kBugReport) {
        return bugReport(target, record);
    }
    // Only the stream control route is left: routeOf() returns no other name that is not handled
    // above.
    return streamOpen(request, target, record, fault);
}

PeerReply ControlServer::news() const
{
    if (!m_config.newsJson.isEmpty()) {
        return jsonReply(m_config.newsJson);
    }
    // The first entry gives timestamp and id as strings, the second as numbers, so a client has to
    // read both forms.
    return jsonReply(R"([
 {"timestamp": "1700000000", "id": "7", "type": "news", "url": "https://example.org/news/7",
  "message": "PRODUCT_NAME by COMPANY_NAME now has more servers"},
 {"timestamp": 1700000100, "id": 8, "type": "update_version", "url": "https://example.org/get",
  "message": "A new version is out", "version": "6.3.1"}
])");
}

PeerReply ControlServer::nodeList() const
{
    if (!m_config.nodesJson.isEmpty()) {
        return jsonReply(m_config.nodesJson);
    }
    // Asked for at each request rather than stored at construction, so the single node listed
    // carries the address and port the callback gives at that moment.
    const auto own = m_ownAddress();
    QJsonObject node;
    node.insert(QStringLiteral("Address"), own.first);
    node.insert(QStringLiteral("Address6"), QString());
    node.insert(QStringLiteral("Port"), int(own.second));
    node.insert(QStringLiteral("Name"), QStringLiteral("Germany.Frankfurt"));
    node.insert(QStringLiteral("Location"), QStringLiteral("GERMANY"));
    return jsonReply(QJsonDocument(QJsonArray{node}).toJson(QJsonDocument::Compact));
}

} // namespace testnode
