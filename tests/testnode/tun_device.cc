#include "tun_device.h"

#include <cerrno>
#include <cstring>

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testnode {

namespace {

// Room for the largest IPv4 packet.
constexpr int kMaxPacket = 65535;
// Packets taken from the device in one turn: the streams get their turn in between.
constexpr int kPacketsPerTurn = 64;

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(strerror(errno)));
}

void setAddress(struct sockaddr *out, quint32 hostOrder)
{
    struct sockaddr_in in {};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(hostOrder);
    memcpy(out, &in, sizeof in);
}

} // namespace

TunDevice::TunDevice(QObject *parent) : QObject(parent) {}

TunDevice::~TunDevice()
{
    m_notifier.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool TunDevice::open(const QString &name, const QHostAddress &address, int prefix, QString *error)
{
    const QByteArray ifName = name.toLocal8Bit();
    if (ifName.isEmpty() || ifName.size() >= IFNAMSIZ) {
        *error = QStringLiteral("bad TUN name: %1").arg(name);
        return false;
    }
    m_fd = ::open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        *error = systemError("cannot open /dev/net/tun");
        return false;
    }
    struct ifreq ifr {};
    ifr.ifr_flags = IFF_TUN | IFF_NO_PI;
    memcpy(ifr.ifr_name, ifName.constData(), size_t(ifName.size()));
    if (ioctl(m_fd, TUNSETIFF, &ifr) < 0) {
        *error = systemError("cannot create the TUN device");
        return false;
    }
    if (!configure(ifName, address, prefix, error)) {
        return false;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TunDevice::readPackets);
    return true;
}

bool TunDevice::configure(const QByteArray &name, const QHostAddress &address, int prefix,
                          QString *error)
{
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        *error = systemError("no socket to configure the TUN with");
        return false;
    }
    struct ifreq ifr {};
    memcpy(ifr.ifr_name, name.constData(), size_t(name.size()));
    setAddress(&ifr.ifr_addr, address.toIPv4Address());
    bool ok = ioctl(s, SIOCSIFADDR, &ifr) == 0;
    setAddress(&ifr.ifr_netmask, prefix == 0 ? 0 : ~quint32(0) << (32 - prefix));
    ok = ok && ioctl(s, SIOCSIFNETMASK, &ifr) == 0;
    ok = ok && ioctl(s, SIOCGIFFLAGS, &ifr) == 0;
    ifr.ifr_flags = short(ifr.ifr_flags | IFF_UP | IFF_RUNNING);
    ok = ok && ioctl(s, SIOCSIFFLAGS, &ifr) == 0;
    if (!ok) {
        *error = systemError("cannot give the TUN its address or bring it up");
    }
    ::close(s);
    return ok;
}

bool TunDevice::write(const QByteArray &ipPacket)
{
    return m_fd >= 0 &&
           ::write(m_fd, ipPacket.constData(), size_t(ipPacket.size())) == ssize_t(ipPacket.size());
}

void TunDevice::setReading(bool on)
{
    if (m_notifier) {
        m_notifier->setEnabled(on);
    }
}

// The notifier fires again while packets are left, after the other sockets had their turn.
void TunDevice::readPackets()
{
    QByteArray buffer(kMaxPacket, '\0');
    for (int i = 0; i < kPacketsPerTurn && m_notifier->isEnabled(); ++i) {
        const ssize_t n = ::read(m_fd, buffer.data(), size_t(buffer.size()));
        if (n <= 0) {
            break; // EAGAIN: all read
        }
        emit packetRead(buffer.left(int(n)));
    }
    emit turnEnded();
}

} // namespace testnode
