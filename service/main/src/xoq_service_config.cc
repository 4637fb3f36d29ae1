/*
 * Builds the service's configuration from the settings: each value starts at the struct's default
 * and is replaced only by a stored number within its bounds, so a bad entry costs a warning and
 * not the start.
 */
#include "xoq_service_config.h"

#include <QDebug>
#include <QSettings>

namespace {

// A positive whole number of the given upper bound, or the default.
int readInt(const QSettings &settings, const char *key, int fallback, int max)
{
    // A missing key is normal and takes the default without a warning.
    const QVariant value = settings.value(QLatin1String(key));
    if (!value.isValid()) {
        return fallback;
    }
    bool ok = false;
    const int n = value.toInt(&ok);
    // Zero and max itself pass: for the port, 65535 is kept, while 65536, -1 or text gives the
    // default.
    if (!ok || n < 0 || n > max) {
        qWarning() << "Setting" << key << "is not usable, the default" << fallback << "stays";
        return fallback;
    }
    return n;
}

} // namespace

XoqServiceConfig XoqServiceConfig::fromSettings(const QSettings &settings)
{
    // One day, 86400000 ms, which fits an int.
    constexpr int kMaxMs = 24 * 3600 * 1000;
    XoqServiceConfig c;
    c.serviceTimeoutMs = readInt(settings, "service/timeout_ms", c.serviceTimeoutMs, kMaxMs);
    c.keepAliveMs = readInt(settings, "service/keepalive_ms", c.keepAliveMs, kMaxMs);
    c.keepAliveIntervalMs =
        readInt(settings, "service/keepalive_interval_ms", c.keepAliveIntervalMs, kMaxMs);
    c.sessionTimeoutMs = readInt(settings, "session/timeout_ms", c.sessionTimeoutMs, kMaxMs);
    c.nodeListTimeoutMs = readInt(settings, "nodelist/timeout_ms", c.nodeListTimeoutMs, kMaxMs);
    c.statsIntervalMs = readInt(settings, "stats/interval_ms", c.statsIntervalMs, kMaxMs);
    c.reconnectPauseMs =
        readInt(settings, "service/reconnect_pause_ms", c.reconnectPauseMs, kMaxMs);
    c.reconnectPauseMaxMs =
        readInt(settings, "service/reconnect_pause_max_ms", c.reconnectPauseMaxMs, kMaxMs);
    c.stopTimeoutMs = readInt(settings, "service/stop_timeout_ms", c.stopTimeoutMs, kMaxMs);
    // The bound of 65535 keeps the narrowing to quint16 from losing anything.
    c.cdbPort = quint16(readInt(settings, "session/cdb_port", c.cdbPort, 65535));
    return c;
}
