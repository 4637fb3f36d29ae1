/*
 * Brings the tunnel's TUN device up and down, moves packets through it and, on construction, takes
 * stock of what an earlier run left on the machine. A connection opens or adopts the device in
 * createDevice, gives it an address in assignParams and ends in closeDevice. The address context
 * and network metric stored on the way are what the routing and guard code work from, so they are
 * written under m_lock. assignParams picks its metric by the tunnel's interface index, so
 * createDevice has to come first.
 */
#include "xoq_tuntap.h"

#include "xoq_kill_switch_nft.h"
#include "xoq_net_types.h"
#include "xoq_resolver_config.h"
#include "xoq_route_table_linux.h"
#include "xoq_tun_device_linux.h"
#include "xoq_win32.h"

#include <QDebug>

#include <errno.h>

#ifndef XOQ_TUN_IFNAME_DEFAULT
// A build can define its own name; Linux holds interface names to 15 characters.
#define XOQ_TUN_IFNAME_DEFAULT "xoqtun0"
#endif

// The service's data folder, where the resolver keeps what it must undo.
static QString dataFolder()
{
    // The constructor and lowerGuardLeft both build the resolver from this path; if they differed,
    // one would not find the records the other wrote.
    const char *root = xoq_win32_common_documents();
    return QString::fromUtf8(root != nullptr ? root : "/var/lib") + QStringLiteral("/") +
           QStringLiteral(XOQ_PROGRAM_FOLDER_NAME);
}

TunTap::TunTap()
    : TunTap(std::make_unique<XoqTunDeviceLinux>(), std::make_unique<XoqRouteTableLinux>(),
             XoqResolverConfig::createDefault(dataFolder()), std::make_unique<XoqKillSwitchNft>())
{
}

// Takes ownership of all four parts. The filter may be null, and the guard then rests on the
// policy rules alone; the other three are used unchecked.
TunTap::TunTap(std::unique_ptr<XoqTunDevice> device, std::unique_ptr<XoqRouteTable> routes,
               std::unique_ptr<XoqResolverConfig> resolver, std::unique_ptr<XoqKillSwitch> filter)
    : m_device(std::move(device)), m_routes(std::move(routes)), m_resolver(std::move(resolver)),
      m_filter(std::move(filter))
{
    m_guardUp = m_routes->guardRaised() || (m_filter && m_filter->raised());
    if (m_guardUp) {
        qInfo() << "[TunTap] A guard an earlier run left stands, with the tunnel's name servers, "
                   "until the user's request decides";
        // Has to be set before removeLeftovers, which then restores only what another back-end
        // left. Otherwise the tunnel's name servers would be taken away while the guard still
        // stands; lowerGuard clears the flag and restores them.
        m_dnsLeft = true;
    }
    // What an earlier run left is removed as far as it can be; each failure is logged there.
    (void)removeLeftovers();
}

TunTap::~TunTap() = default;

// Works on fresh objects instead of the members, and each step runs even if the one before failed.
// The result counts what is still in place: 2 from the routes plus a filter that will not go gives
// 3, and 0 means all is down.
int TunTap::lowerGuardLeft()
{
    int left = XoqRouteTableLinux().lowerGuard();
    QString error;
    if (!XoqKillSwitchNft().lower(&error)) {
        qCritical().noquote() << "[TunTap] Couldn't take the packet filter down:" << error;
        ++left;
    }
    if (!restoreNameServersLeft(*XoqResolverConfig::createDefault(dataFolder()))) {
        ++left;
    }
    return left;
}

bool TunTap::restoreNameServersLeft(XoqResolverConfig &resolver, bool othersOnly)
{
    QString error;
    if (!(othersOnly ? resolver.restoreOthersLeftover(&error) : resolver.restoreLeftover(&error))) {
        qCritical().noquote() << "[TunTap] Couldn't restore the name servers of an earlier run:"
                              << error;
        return false;
    }
    return true;
}

TunTap &TunTap::getInstance()
{
    return *XoqShared<TunTap>::get("TunTap");
}

QString TunTap::adapterId()
{
    return QStringLiteral(XOQ_TUN_IFNAME_DEFAULT);
}

int TunTap::createDevice(QString &deviceName)
{
    qInfo() << "[TunTap] Creating tuntap device";
    QString error;
    if (!m_device->open(adapterId(), &error)) {
        qCritical().noquote() << "Unable to open device file"
                              << QStringLiteral("\"%1\"").arg(adapterId()) << error;
        return -1;
    }
    return createDevice(m_device->fd(), m_device->name(), deviceName);
}

int TunTap::createDevice(int fd, const QString &name, QString &deviceName)
{
    QString error;
    // A descriptor that is already the device's own comes from the overload above and needs no
    // adopting. This is the one step that fails the call; later ones only log.
    if (fd != m_device->fd() && !m_device->adopt(fd, name, &error)) {
        qCritical().noquote() << "Unable to open device file" << QStringLiteral("\"%1\"").arg(name)
                              << error;
        return -1;
    }
    // The media status of a TUN is its link state.
    if (!m_device->setLinkUp(true, &error)) {
        qCritical().noquote() << QStringLiteral("Can not send commad to device \"%1\"").arg(name)
                              << error;
    } else {
        qInfo() << "[TunTap] TAP adapter connected";
    }
    {
        QMutexLocker lock(&m_lock);
        m_devices.clear();
        m_devices.insert(kTunSocket, {m_device->fd(), m_device->name()});
        m_currentDevice = kTunSocket;
    }
    deviceName = m_device->name() + QStringLiteral(".tap");
    if (!m_device->setMtu(kDeviceMtu, &error)) {
        qWarning().noquote() << "[TunTap] Couldn't set the MTU:" << error;
    }
    qInfo() << "TAP-Windows MTU=" << m_device->mtu();
    m_running = true;
    // The routing and guard code tell the tunnel's routes from other links' by this index.
    m_tapIfIndex = m_device->ifIndex();
    if (m_device->ifIndex() > 0) {
        qInfo() << "[TunTap] Tun adapter number: " << m_device->ifIndex();
    } else {
        qCritical() << "[TunTap] Tun adapter number NOT FOUND";
    }
    m_device->resetStop();
    return kTunSocket;
}

ssize_t TunTap::readTun(void *buf, size_t len)
{
    ssize_t n = m_device->readPacket(buf, len);
    if (n == XoqTunDevice::kReadFailed) {
        // errno is still readPacket's here because nothing runs in between; a call placed ahead of
        // this could overwrite it.
        reportReadError(errno);
    }
    return n;
}

ssize_t TunTap::writeTun(const void *buf, size_t len)
{
    return m_device->writePacket(buf, len);
}

QString TunTap::remoteNetwork(const QString &gateway)
{
    quint32 gw = 0;
    if (!XoqNet::fromText(gateway, &gw)) {
        return QString();
    }
    return XoqNet::toText(gw & 0xFFFFFF00u);
}

int TunTap::assignParams(const QString &addr, const QString &gw, const QString &mask)
{
    qInfo().noquote()
        << QStringLiteral("[TunTap] Try to assign params to tun adapter %1").arg(tapIfIndex());
    quint32 a = 0;
    quint32 g = 0;
    quint32 m = 0;
    int prefix = -1;
    if (!XoqNet::fromText(addr, &a) || !XoqNet::fromText(gw, &g) || !XoqNet::fromText(mask, &m) ||
        (prefix = XoqNet::prefixOfMask(m)) < 0) {
        qCritical() << "[TunTap] Couldn't set Tun adapter network params!";
        return -1;
    }
    QString error;
    // The tunnel's network route never takes addresses from another link's route; its metric
    // above every other link's keeps ties with routes that appear later on their side.
    prefix = addressPrefix(a, prefix);
    const quint32 metric = m_routes->metricAbove(tapIfIndex());
    XoqNetResult r = m_device->addAddress(a, prefix, metric, &error);
    if (r == XoqNetResult::Failed) {
        qCritical().noquote() << "[TunTap] IP address couldn't be assigned to Tun adapter, err: " +
                                     error;
        return 1;
    }
    qInfo().noquote() << QStringLiteral("[TunTap] IP address [%1] %2 Tun adapter")
                             .arg(addr, r == XoqNetResult::Exists
                                            ? QStringLiteral("is already assigned to")
                                            : QStringLiteral("assigned to"));
    {
        QMutexLocker lock(&m_lock);
        m_tunAddressContext = {a, prefix};
        m_tunNetworkMetric = metric;
    }
    // An old address that will not go is logged there; the new one serves beside it.
    (void)deleteAddressesExcept({a, prefix});
    // A TUN needs no remote network of its own: the address's prefix route reaches the gateway.
    qInfo().noquote() << QStringLiteral(
                             "[TunTap] Tun adapter got network params: GW [%1], IP [%2], mask [%3]")
                             .arg(remoteNetwork(gw), addr, mask);
    return 0;
}

bool TunTap::deleteStaleAddresses()
{
    return deleteAddressesExcept({});
}

// Goes on past an address that will not go, and returns false if one was left.
bool TunTap::deleteAddressesExcept(const XoqIfAddress &keep)
{
    bool all = true;
    for (const XoqIfAddress &a : m_device->addresses()) {
        if (a == keep) {
            continue;
        }
        qInfo().noquote() << QStringLiteral(
                                 "[TunTap] found unassigned IP on tunnel adapter [%1], delete it.")
                                 .arg(tapIfIndex());
        QString error;
        if (!m_device->deleteAddress(a.address, a.prefixLength, &error)) {
            qInfo().noquote() << "[TunTap] couldn't delete that IP, error " + error;
            all = false;
        } else {
            qInfo() << "[TunTap] old IP address deleted.";
        }
    }
    return all;
}

void TunTap::closeDevice()
{
    XoqIfAddress context;
    {
        QMutexLocker lock(&m_lock);
        // Taken and cleared under one lock, so a second close finds no address to delete, and the
        // device is called with the lock released.
        context = m_tunAddressContext;
        m_tunAddressContext = {};
    }
    if (m_device->isOpen() && context.address != 0) {
        QString error;
        if (!m_device->deleteAddress(context.address, context.prefixLength, &error)) {
            qCritical().noquote() << "[TunTap] Couldn't unassign IP address of tun adapter, err: " +
                                         error;
            // The stored context did not match or could not be deleted, so the device's own list
            // of addresses is tried instead.
            qWarning() << "Attempt to update net table entry context...";
            (void)deleteStaleAddresses();
        }
    }
    m_running = false;
    m_device->close();
    // From here on no real interface matches the tunnel's index.
    m_tapIfIndex = -1;
}

void TunTap::setStopEvent()
{
    m_device->setStop();
    m_running = false;
}

void TunTap::resetStopEvent()
{
    m_device->resetStop();
    // A closed device does not count as running just because its stop was cleared.
    m_running = m_device->isOpen();
}
