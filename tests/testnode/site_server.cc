/*
 * Answers the web site's two form requests, sign-up and password reset, from the accounts in the
 * shared peer state. Each request is given a route by its path, and a fault set for that route can
 * replace the normal answer. Otherwise the form is parsed and passed to the route's method, which
 * reports its outcome as a code and message in JSON. Every request is recorded at the end,
 * whatever the answer was.
 */
#include "site_server.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "control_server.h"

namespace testnode {

namespace {

const QByteArray kSignUpPath = "/wp-json/xoqvpn/v1/register/";
const QByteArray kResetPath = "/wp-json/xoqvpn/v1/reset/password/";
constexpr int kMinPasswordLength = 6;

// The code travels inside the JSON, as in {"result":{"code":1,"message":"..."}}; it is not handed
// to jsonReply as a status of its own.
PeerReply result(int code, const QString &message)
{
    const QJsonObject inner{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
    return jsonReply(QJsonDocument(QJsonObject{{QStringLiteral("result"), inner}})
                         .toJson(QJsonDocument::Compact));
}

// A form body of "name=value" pairs joined by "&", decoded as a web server decodes forms: "+"
// is a blank, so a "+" that a client failed to percent-encode does not arrive as one. False
// when a pair has no "=" or a name repeats.
bool parseForm(const QByteArray &body, QHash<QByteArray, QByteArray> &out)
{
    for (const QByteArray &pair : body.split('&')) {
        const int eq = pair.indexOf('=');
        // Zero is refused too, so "=x" with its empty name fails. An empty body splits into one
        // empty pair and fails here as well.
        if (eq <= 0) {
            return false;
        }
        const QByteArray name = pair.left(eq);
        if (out.contains(name)) {
            return false;
        }
        QByteArray value = pair.mid(eq + 1);
        // The "+" must be replaced before percent-decoding: "a%2Bb+c" becomes "a+b c", while the
        // other order would turn the encoded plus into a blank too. Names are compared and stored
        // undecoded.
        out.insert(name, QByteArray::fromPercentEncoding(value.replace('+', ' ')));
    }
    return true;
}

// Needs a character on each side of the first "@" and no blank: "a@b" passes, "@b" and "a@" do
// not.
bool plausibleEmail(const QString &email)
{
    const int at = email.indexOf('@');
    return at > 0 && at < email.size() - 1 && !email.contains(' ');
}

} // namespace

PeerReply SiteServer::handle(const HttpRequest &request)
{
    RecordedRequest record;
    record.request = request;
    record.route = request.path == kSignUpPath  ? route::kSignUp
                   : request.path == kResetPath ? route::kReset
                                                : QStringLiteral("unknown");
    const Fault fault = m_state.faults.get(record.route);
    PeerReply reply;
    QHash<QByteArray, QByteArray> form;
    if (genericFault(fault, reply)) {
        // answered by the fault
    } else if (record.route == QLatin1String("unknown")) {
        reply = textReply(404, "no such page");
    } else if (request.method != "POST" ||
               request.header("Content-Type") != "application/x-www-form-urlencoded" ||
               !parseForm(request.body, form)) {
        reply = result(400, QString::fromLatin1(kMalformed));
    } else {
        reply = record.route == route::kSignUp ? signUp(form) : resetPassword(form);
    }
    if (fault.kind == Fault::Kind::Slow) {
        reply.delayMs = fault.number;
    }
    // TestNode reads the last record as soon as this method returns, so every path has to reach
    // this append.
    m_state.requests.append(record);
    return reply;
}

PeerReply SiteServer::signUp(const QHash<QByteArray, QByteArray> &form)
{
    // Two entries that include both names leave no room for an extra field.
    if (form.size() != 2 || !form.contains("email") || !form.contains("password")) {
        return result(400, QString::fromLatin1(kMalformed));
    }
    const QString email = QString::fromUtf8(form.value("email"));
    const QString password = QString::fromUtf8(form.value("password"));
    if (!plausibleEmail(email)) {
        return result(1, QString::fromLatin1(kInvalidEmail));
    }
    // The length is counted in UTF-16 units after decoding, not in bytes: three umlauts count as 3
    // and are too short, although they take 6 bytes in UTF-8.
    if (password.size() < kMinPasswordLength) {
        return result(2, QString::fromLatin1(kShortPassword));
    }
    if (m_state.accounts.contains(email)) {
        return result(3, QString::fromLatin1(kTaken));
    }
    m_state.accounts.add(email, password);
    return result(0, QStringLiteral("User created"));
}

// Only looks the account up; the accounts stay as they are whichever answer is given.
PeerReply SiteServer::resetPassword(const QHash<QByteArray, QByteArray> &form)
{
    if (form.size() != 1 || !form.contains("email")) {
        return result(400, QString::fromLatin1(kMalformed));
    }
    if (!m_state.accounts.contains(QString::fromUtf8(form.value("email")))) {
        return result(1, QStringLiteral("Error: There is no account with that email address"));
    }
    return result(0, QStringLiteral("Link to reset password has been sent"));
}

} // namespace testnode
