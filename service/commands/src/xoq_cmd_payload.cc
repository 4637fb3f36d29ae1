/*
 * Reads request members by type without converting between types, so a wrong type gives the same
 * result as a missing member. Callers that must tell the two apart ask present() first.
 */
#include "xoq_cmd_payload.h"

#include "xoq_cmd_log.h"

#include <QDebug>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace XoqCmdPayload {

bool present(const QJsonObject &payload, const QString &key)
{
    return payload.contains(key);
}

QString text(const QJsonObject &payload, const QString &key)
{
    const QJsonValue value = payload.value(key);
    return value.isString() ? value.toString() : QString();
}

qint32 number(const QJsonObject &payload, const QString &key)
{
    const QJsonValue value = payload.value(key);
    if (!value.isDouble()) {
        return 0;
    }
    // The test is written as a negation so that a NaN, which fails every comparison, also gives 0.
    // 2147483648 is one past the range and gives 0 too.
    const double d = value.toDouble();
    // The range check comes first: converting a double outside the int range is undefined.
    if (!(d >= double(std::numeric_limits<qint32>::min()) &&
          d <= double(std::numeric_limits<qint32>::max())) ||
        std::floor(d) != d) {
        return 0;
    }
    return qint32(d);
}

uint16_t port(const QJsonObject &payload, const QString &key)
{
    // Going through quint32 makes the cut well defined for negative numbers: -1 becomes 65535.
    return uint16_t(quint32(number(payload, key)) & 0xFFFFu);
}

void warnBadValue(const QJsonObject &payload)
{
    qWarning() << "Bad value" << XoqCmdLog::redacted(payload);
}

} // namespace XoqCmdPayload
