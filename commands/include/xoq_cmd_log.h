#ifndef XOQ_CMD_LOG_H
#define XOQ_CMD_LOG_H
// What of a command message may reach a log line: credentials, cookies and keys never do, and
// logs travel with bug reports.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace XoqCmdLog {

// Whether values under this key are secret (passwords, tokens, cookies, keys, session ids).
bool isSecretKey(const QString &key);

// A copy of the object, nested objects and arrays included, with every secret value replaced by
// "***".
QJsonObject redacted(const QJsonObject &obj);

// The length and a short prefix of bytes that did not parse, with the text after any secret key
// masked, for a log line.
QString describeRaw(const QByteArray &bytes);

// Logs the payload, redacted, at warning level.
void warnPayload(const QJsonObject &payload);

} // namespace XoqCmdLog

#endif
