#ifndef XOQ_TESTNODE_TUN_DEVICE_H
#define XOQ_TESTNODE_TUN_DEVICE_H

#include <memory>

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

class QSocketNotifier;

namespace testnode {

// The node's own TUN device (IPv4 packets, no packet information header). Needs the right to
// create network devices: run the node as root inside a network namespace of its own.
class TunDevice : public QObject {
    Q_OBJECT
  public:
    explicit TunDevice(QObject *parent = nullptr);
    ~TunDevice() override;

    // Creates the device, gives it address/prefix and brings it up; false with a reason.
    [[nodiscard]] bool open(const QString &name, const QHostAddress &address, int prefix,
                            QString *error);

    // Writes one IP packet into the device; false when the kernel refused it.
    [[nodiscard]] bool write(const QByteArray &ipPacket);
    // While off, packets wait in the device's own queue (and the kernel drops what overflows
    // it, as on any link that cannot send).
    void setReading(bool on);

  signals:
    void packetRead(const QByteArray &ipPacket);
    // After the packets of one turn, so that what they caused can go out together.
    void turnEnded();

  private:
    [[nodiscard]] bool configure(const QByteArray &name, const QHostAddress &address, int prefix,
                                 QString *error);
    void readPackets();

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace testnode

#endif
