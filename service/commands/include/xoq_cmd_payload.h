#ifndef XOQ_CMD_PAYLOAD_H
#define XOQ_CMD_PAYLOAD_H
// How the service's commands read the members of a request. The windowed program is ours, but
// any local process allowed on the channel can send anything, so every reader takes what it
// finds and never guesses: a member is there or not, a text is a JSON string or nothing.

#include <QJsonObject>
#include <QString>

#include <cstdint>

namespace XoqCmdPayload {

// Whether the payload has the member, whatever its value (null included).
bool present(const QJsonObject &payload, const QString &key);
// The member's string; the null text when it is missing or not a string.
QString text(const QJsonObject &payload, const QString &key);
// The member as a whole number within a 32-bit int; 0 for anything else ("443", 443.5, 1e12).
qint32 number(const QJsonObject &payload, const QString &key);
// number() cut to its low 16 bits, as a port travels in the signals (70000 gives 4464).
uint16_t port(const QJsonObject &payload, const QString &key);

// The one warning of a refused payload: "Bad value" and the payload, its secrets masked.
void warnBadValue(const QJsonObject &payload);

} // namespace XoqCmdPayload

#endif
