#ifndef XOQ_TUN_ABSTRACT_H
#define XOQ_TUN_ABSTRACT_H

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "xoq_net_types.h"
#include "xoq_tun_handoff.h"
#include "xoq_tun_reader.h"
#include "xoq_tun_worker_abstract.h"
#include "xoq_tun_writer.h"
#include "xoq_vpn_packet.h"

class QThread;
class QTimer;

// The tunnel the VPN channel feeds. It opens the device, runs a worker on a thread of its own
// that reads IP packets from the device under load (a derived tunnel may read them on this
// thread while traffic is light) and hands them on as packetOut, writes the node's IP
// packets from a locked queue (queueWrite, then tunWriteData), sets the routes and name servers
// when the worker starts and undoes them when it stops, and reports each step by signals. What
// does not depend on the device lives here; a derived class supplies the device.
//
// A derived tunnel may write on a writer thread of its own (startWriter, XoqTunWriter): the
// writer's totals reach this thread as bytesRead, writeCounted and ipBytesWritten.
//
// Calling order on a connection: create, then workerStart; later destroy, or standby after
// which create and workerStart may come again. Everything but the worker runs on the thread the
// tunnel lives on.
class XoqTunAbstract : public QObject {
    Q_OBJECT
  public:
    XoqTunAbstract();
    ~XoqTunAbstract() override;

    // Stores the assigned address and gateway, the node's address and port and the stream's
    // socket descriptor (or -1), then opens the device (or re-uses the one held after standby).
    void create(const QString &address, const QString &gateway, const QString &nodeAddress,
                quint16 nodePort, int upstreamSocket);
    // Stops the worker, undoes the network configuration and closes the device; only when a
    // device is held.
    void destroy();
    // Stops the worker and keeps the device, its address, routes and name servers.
    void standby();
    bool isCreated() const { return m_deviceCreated; }
    // Starts the worker on the tunnel thread and returns; once the worker reports the device's
    // address set, the network configuration follows on this thread, and created() when the
    // tunnel carries traffic. A worker that reports nothing within setupTimeoutMs() is an
    // error("Error TUN setup").
    virtual void workerStart();
    // The length of the tunnel network's prefix around the assigned address.
    static constexpr int kNetworkPrefixLength = 24;
    // A tun socket of the caller's for the next workerStart.
    void setTunSocket(int tunSocket) { m_tunSocket = tunSocket; }
    static constexpr int kSetupTimeoutMs = 30000;
    void setSetupTimeoutMs(int ms);
    int setupTimeoutMs() const;
    // A host route to a new node's address through the gateway in use before the tunnel.
    virtual void addUpstreamRoute(const QString &address) = 0;
    // Puts the host route to the current node back through the gateway found again: a link that
    // went down took it with it. Done before every automatic reconnect.
    virtual void restoreUpstreamRoute() {}
    // True when address (host order) lies in a network the machine reaches directly on another
    // link than the tunnel's; such an address can be neither the tunnel's nor its gateway.
    virtual bool isOnOtherLink(quint32 address)
    {
        Q_UNUSED(address)
        return false;
    }
    // The networks the machine reaches on links other than the tunnel's, by their routes
    // (connected or through a gateway; the default routes aside).
    virtual QList<XoqRoute> otherLinksRoutes() { return {}; }

    // The worker's packets on their way to this thread, with the gate that bounds them.
    XoqTunHandoff &handoff() { return m_handoff; }
    // Which thread reads the device now (the tunnel thread when there is no worker).
    XoqTunReader::Holder readHolder() const;
    // How many bytes the stream still holds unsent; looked at after every batch and by
    // refreshUnsent, so the gate counts them with the queued ones.
    using UnsentProbe = std::function<size_t()>;
    void setUnsentProbe(UnsentProbe probe) { m_unsentProbe = std::move(probe); }

    // Appends a packet of the node to the write queue under the write lock; the tunnel owns it.
    // Its IP bytes count (ipBytesWritten) when countedFromNode and the device takes it whole.
    // While the writer thread has XoqTunWriter::kBacklog bytes or more still to take, this waits
    // for it: what waits for the device stays bounded, and the stream's reads wait meanwhile.
    void queueWrite(std::unique_ptr<Xoq::Stream::Packet> pkt, bool countedFromNode = false);
    size_t writeQueueSize() const { return m_writer.size(); }
    // The packets of one batch are queued: the writer thread is woken once for all of them. A
    // lone packet well after the batch before, with the writer idle, is written here at once, as
    // waking the writer would take longer than the write. Nothing without a writer thread.
    void endWrites();

    int tunSocket() const { return m_tunSocket; }
    QString address() const { return m_address; }
    QString gateway() const { return m_gateway; }
    int upstreamSocket() const { return m_upstreamSocket; }
    QString deviceName() const { return m_deviceName; }
    QString oldGateway() const { return m_oldGateway; }
    QString tapAdapterName() const { return m_tapAdapterName; }
    QString defaultAdapterName() const { return m_defaultAdapterName; }
    QString configFileName() const { return m_configFileName; }
    int defaultMetric() const { return m_defaultMetric; }
    int tunMetric() const { return m_tunMetric; }
    // The tunnel thread; it runs from workerStart to destroy or standby.
    QThread *tunThread() const { return m_tunThread; }

    // Dotted text in 10/8, 172.16/12 or 192.168/16.
    static bool isPrivateAddress(const QString &address);

  signals:
    void nativeCreateRequest();
    void nativeDestroyRequest();
    void created();
    void destroyed();
    void error(QString msg);
    void sendCmd(QString cmd);
    // An IP packet read from the device; the receiver owns it.
    void packetOut(Xoq::Stream::Packet *pkt);
    void bytesRead(qulonglong count);
    void bytesWrite(qulonglong count);
    void sigStartWorkerLoop();
    // Once per batch of packets read from the device: how many, and their IP bytes.
    void readCounted(qulonglong packets, qulonglong bytes);
    // The IP bytes of packets queued as counted from the node that the device took whole,
    // since the last report.
    void ipBytesWritten(qulonglong bytes);
    // The packets the device took since the last report, and their bytes (as bytesRead).
    void writeCounted(qulonglong packets, qulonglong bytes);

  public slots:
    QString upstreamAddress() const { return m_nodeAddress; }
    void setUpstreamAddress(QString address) { m_nodeAddress = address; }
    short upstreamPort() const { return m_nodePort; }
    void setUpstreamPort(short port) { m_nodePort = port; }
    // Writes the first queued packet to the device, if there is one; with a writer thread
    // running, the queued packets are the writer's to write instead (endWrites wakes it).
    virtual void tunWriteData() = 0;
    // Takes every packet waiting in the hand-off and emits each as packetOut, in order; then
    // counts them once (readCounted, bytesWrite). When the worker gave the device's reads back,
    // this thread reads the device from then on (resumeOwnReads).
    void takeReadPackets();
    // The stream's unsent bytes changed: the gate looks at the probe again.
    void refreshUnsent();

  protected slots:
    void addWriteData(Xoq::Stream::Packet *a_pkt);
    virtual void onWorkerStarted();
    void onWorkerSetup(quint64 startNumber, bool ok);
    void onSetupTimeout();
    virtual void onWorkerStopped();
    virtual void afterTunDeviceDestroyed();

  protected:
    virtual void tunDeviceCreate() = 0;
    virtual void tunDeviceDestroy() = 0;
    virtual void workerPrepare() = 0;
    virtual void workerStop() = 0;
    virtual void workerPause() = 0;
    // The network monitor, for initWorker: started once, told the addresses on each start.
    virtual void monitoringStart() {}
    virtual void monitorAddresses() {}

    // Takes over the worker (null: the tunnel has none) and joins its signals to the tunnel's.
    void initWorker(std::unique_ptr<XoqTunWorkerAbstract> worker);
    // Emits each packet of a batch read from the device as packetOut, in order, and counts the
    // batch once; the batch is emptied.
    void emitRead(XoqTunHandoff::Batch &batch, size_t bytes);
    // The worker gave the device's reads to this thread, its batches all taken: a derived tunnel
    // reads the device here from now on, until it hands the reads back through the hand-off.
    virtual void resumeOwnReads() {}
    // This thread reads the device no more; called before every stop of the worker.
    virtual void stopOwnReads() {}
    // Ends the tunnel thread once the device's stop event is set: asks it to quit and waits
    // until it has finished. The worker is out of every device call afterwards.
    void joinWorker();
    // Takes the first queued packet off under the write lock; null when the queue is empty or
    // the packet's recorded size claims more bytes than its block holds (it is dropped then).
    XoqTunWorkerAbstract::QueuedWrite takeWrite() { return m_writer.takeWrite(); }
    // A derived tunnel's write of a packet to its device gave written (its system call's
    // result): the bytes are counted when there are any (bytesRead), the packet when it went
    // whole.
    void reportWritten(const XoqTunWorkerAbstract::QueuedWrite &write, qint64 written);

    // Starts the writer thread over write; the queue is its from now on.
    void startWriter(XoqTunWriter::DeviceWrite write);
    // Drops what waits for the writer and joins it: nothing is written after the return, and
    // what it wrote before is counted (unless not to report: the tunnel is going, and whoever
    // listens may be gone). Every stop calls it, through joinWorker.
    void stopWriter(bool report = true);
    // The first half of stopWriter: it writes nothing more once its write under way returns.
    void haltWriter() { m_writer.halt(); }
    // With a writer running: wakes it when a lot waits already, and true (the queue is its).
    bool leaveToWriter() { return m_writer.leaveToWriter(); }
    // Logs what a saved network configuration file holds; nothing is stored.
    void readConfigurationFile();

    int m_tunSocket = -1;
    std::unique_ptr<XoqTunWorkerAbstract> m_worker;
    QThread *m_tunThread;
    bool m_deviceCreated = false;
    QString m_deviceName;
    QString m_tapAdapterName;
    QString m_defaultAdapterName;
    QString m_oldGateway;
    QString m_configFileName;
    int m_upstreamSocket = -1;
    QString m_address;
    QString m_gateway;
    QString m_nodeAddress;
    short m_nodePort = 0;
    bool m_defaultAdapterDhcp = false;
    int m_defaultMetric = 0;
    int m_tunMetric = 0;

  private:
    // Forgets a start whose set-up has not been reported: its report, if it comes, is stale.
    void dropPendingSetup();
    // Emits what the writer counted and not yet reported.
    void reportTally();
    void emitTally(const XoqTunWriter::Tally &tally);

    XoqTunHandoff m_handoff;
    // Within takeReadPackets.
    bool m_taking = false;
    UnsentProbe m_unsentProbe;
    QTimer *m_setupTimer; // a child of this object
    quint64 m_startNumber = 0;
    bool m_setupPending = false;
    XoqTunWriter m_writer;
};

#endif
