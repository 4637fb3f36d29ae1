/*
 * Prepares payloads and raw bytes for the log with values under secret-sounding names masked.
 * Parsed objects are walked recursively and masked by key, while unparsed bytes are masked by text
 * and shortened. The words in secretWords and in describeRaw's pattern are separate lists and must
 * be kept in step.
 */
#include "xoq_cmd_log.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonValue>
#include <QRegularExpression>
#include <QStringList>

namespace XoqCmdLog {

namespace {

const QString kMask = QStringLiteral("***");
constexpr int kRawPrefix = 64;

const QStringList &secretWords()
{
    static const QStringList words{
        QStringLiteral("password"), QStringLiteral("passwd"), QStringLiteral("pswd"),
        QStringLiteral("token"),    QStringLiteral("cookie"), QStringLiteral("secret"),
        QStringLiteral("session"),  QStringLiteral("key"),
    };
    return words;
}

QJsonValue redactedValue(const QJsonValue &value);

QJsonArray redactedArray(const QJsonArray &array)
{
    QJsonArray out;
    for (const QJsonValue &v : array) {
        out.append(redactedValue(v));
    }
    return out;
}

QJsonValue redactedValue(const QJsonValue &value)
{
    if (value.isObject()) {
        return redacted(value.toObject());
    }
    if (value.isArray()) {
        return redactedArray(value.toArray());
    }
    return value;
}

} // namespace

bool isSecretKey(const QString &key)
{
    // Matches any part of the name in any case, so "sessionId" is masked and so is "keyboard"; the
    // listed words must stay lower-case.
    const QString lower = key.toLower();
    for (const QString &word : secretWords()) {
        if (lower.contains(word)) {
            return true;
        }
    }
    return false;
}

QJsonObject redacted(const QJsonObject &obj)
{
    QJsonObject out;
    for (auto it = obj.constBegin(); it != obj.constEnd(); ++it) {
        // A secret key hides its whole value, even an object or array, which is then not walked.
        out.insert(it.key(), isSecretKey(it.key()) ? QJsonValue(kMask) : redactedValue(it.value()));
    }
    return out;
}

QString describeRaw(const QByteArray &bytes)
{
    // Masks the rest of every line that holds a secret word, whatever follows it: unparsed bytes
    // give no structure to rely on.
    static const QRegularExpression secretLine(
        QStringLiteral("(password|passwd|pswd|token|cookie|secret|session|key)[^\\n]*"),
        QRegularExpression::CaseInsensitiveOption);
    // Takes up to 256 bytes because masking can shorten the text before the cut to 64 characters.
    QString text = QString::fromLatin1(bytes.left(kRawPrefix * 4));
    text.replace(secretLine, QStringLiteral("\\1 ") + kMask);
    if (text.size() > kRawPrefix) {
        text = text.left(kRawPrefix) + QStringLiteral("...");
    }
    // The text goes in last, so a "%1" inside it is not taken for a place marker.
    return QStringLiteral("(%1 bytes) %2").arg(bytes.size()).arg(text);
}

void warnPayload(const QJsonObject &payload)
{
    qWarning() << redacted(payload);
}

} // namespace XoqCmdLog
