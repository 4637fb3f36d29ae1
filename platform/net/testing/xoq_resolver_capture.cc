/*
 * Keeps one line of text as the DNS setting in force: setting builds it, reverting or clearing a
 * leftover empties it, and each successful call is logged.
 */
#include "xoq_resolver_capture.h"

#include "xoq_net_types.h"

bool XoqResolverCapture::setTunnelDns(int, const QString &ifName, const QList<quint32> &servers,
                                      QString *error)
{
    // A refused call leaves both the setting in force and the log as they were.
    if (failSet) {
        if (error != nullptr) {
            *error = QStringLiteral("refused");
        }
        return false;
    }
    QStringList parts{ifName};
    for (quint32 s : servers) {
        parts << XoqNet::toText(s);
    }
    parts << QStringLiteral("~.");
    inForce = parts.join(QLatin1Char(' '));
    operations << QStringLiteral("set ") + inForce;
    return true;
}

bool XoqResolverCapture::revert(QString *)
{
    inForce.clear();
    operations << QStringLiteral("revert");
    return true;
}

bool XoqResolverCapture::restoreLeftover(QString *)
{
    inForce.clear();
    operations << QStringLiteral("leftover");
    return true;
}

bool XoqResolverCapture::flush()
{
    operations << QStringLiteral("flush");
    return true;
}
