/*
 * Asks for the traffic counters and passes them on as four 64-bit numbers in one signal. The
 * answer is taken whole or not at all: a missing key or an unreadable number means that no signal
 * is emitted.
 */
#include "xoq_cmd_stats.h"

#include "xoq_cmd_log.h"
#include "xoq_json_params.h"

#include <QDebug>

namespace XoqGuiCommands {

namespace {

// The counters travel as texts of decimal digits, in the order of the signal.
const QStringList &counterKeys()
{
    // The position in this list is also the index into values in handleResult and the argument
    // position in the signal, so the order must change in all three places together.
    static const QStringList keys{XoqJsonParams::toString(XoqJsonParams::ReadBytes),
                                  XoqJsonParams::toString(XoqJsonParams::WriteBytes),
                                  XoqJsonParams::toString(XoqJsonParams::ReadPackage),
                                  XoqJsonParams::toString(XoqJsonParams::WritePackage)};
    return keys;
}

} // namespace

XoqCmdStats::XoqCmdStats(QObject *parent) : XoqCmdClientAbstract(CmdStats, parent) {}

void XoqCmdStats::requestTrafficStats(bool stream)
{
    const QJsonObject params{{QStringLiteral("stream"), stream}};
    sendCmd(&params);
}

void XoqCmdStats::handleResult(const QJsonObject &result)
{
    qlonglong values[4];
    bool allRead = true;
    for (int i = 0; i < 4; ++i) {
        const QString &key = counterKeys().at(i);
        if (!result.contains(key)) {
            XoqCmdLog::warnPayload(result);
            return;
        }
        bool ok = false;
        // The text "1024" gives 1024. A JSON number gives an empty text here, and so fails like
        // letters or a value beyond 64 bits; toLongLong then returns 0, which allRead keeps from
        // being emitted as a real count.
        values[i] = result.value(key).toString().toLongLong(&ok, 10);
        allRead = allRead && ok;
    }
    if (!allRead) {
        qWarning() << "Something wrong can't parse traffic stats";
        return;
    }
    emit sigReadWriteBytesStat(values[0], values[1], values[2], values[3]);
}

void XoqCmdStats::handleError(int, const QString &)
{
    XoqCmdLog::warnPayload(*m_currentObject);
}

} // namespace XoqGuiCommands
