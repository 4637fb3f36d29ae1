// The adapter records and the operations on the machine's own adapters that the service keeps
// for completeness but never calls.
#include "xoq_tuntap.h"

#include "xoq_net_types.h"

#include <QDebug>

#include <net/if.h>

namespace {

// The address of an interface comes from a DHCP client the service does not run on Linux, so
// there is nothing of ours to renew or release: 1 for an unknown interface, -1 for a known one.
int noDhcpClient(int ifIndex, QtMsgType level, const char *failure)
{
    char name[IF_NAMESIZE] = {0};
    if (ifIndex <= 0 || if_indextoname(static_cast<unsigned>(ifIndex), name) == nullptr) {
        return 1;
    }
    const QString text = QString::fromLatin1(failure) +
                         QStringLiteral("the interface's DHCP client is not the service's");
    if (level == QtCriticalMsg) {
        qCritical().noquote() << text;
    } else {
        qDebug().noquote() << text;
    }
    return -1;
}

} // namespace

int TunTap::renewAddress(int ifIndex)
{
    return noDhcpClient(ifIndex, QtDebugMsg, "Error: IP Config couldn't be renewed. ");
}

int TunTap::releaseAddress(int ifIndex)
{
    return noDhcpClient(ifIndex, QtCriticalMsg, "Error: IP Config couldn't be released. ");
}

bool TunTap::deleteDefaultRoute()
{
    qDebug() << "Deleting default route";
    XoqRoute route;
    {
        QMutexLocker lock(&m_lock);
        route = m_adapters.value(defaultIfIndex()).defaultRoute;
    }
    QString error;
    if (route.ifIndex == 0 || !m_routes->remove(route, &error)) {
        qCritical() << "Could not delete default gateway";
        return false;
    }
    return true;
}

int TunTap::defaultRouteCount()
{
    QString error;
    const QList<XoqRoute> table = m_routes->routes(&error);
    if (table.isEmpty() && !error.isEmpty()) {
        qCritical().noquote() << "[TunTap] Failed to obtain route table, err code: " + error;
        return 0;
    }
    int count = 0;
    for (const XoqRoute &r : table) {
        count += r.destination == 0 ? 1 : 0;
    }
    return count;
}

QMap<int, AdapterRecord> TunTap::adapters() const
{
    QMutexLocker lock(&m_lock);
    return m_adapters;
}

void TunTap::reportReadError(int code)
{
    qCritical().noquote() << QStringLiteral("[TunTap] error reading from tun: %1").arg(code);
}
