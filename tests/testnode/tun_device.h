#ifndef XOQ_TESTNODE_TUN_DEVICE_H
#define XOQ_TESTNODE_TUN_DEVICE_H

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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

    // Hands one IP packet to the device's writer thread, which writes the packets in the order
    // handed over and logs any the kernel refuses. It starts on them at endWrites(), or once a
    // lot waits; and while a lot is still to be written, this waits, so what waits stays
    // bounded.
    void write(const QByteArray &ipPacket);
    // The packets of one batch were handed over: one wake-up of the writer for all of them, or
    // none for a lone packet long after the batch before.
    void endWrites();
    // While off, packets wait in the device's own queue (and the kernel drops what overflows
    // it, as on any link that cannot send); what the reader thread took already waits for on.
    void setReading(bool on);

  signals:
    // In the order the device gave them, on the event loop's thread.
    void packetRead(const QByteArray &ipPacket);
    // After the packets of one turn, so that what they caused can go out together.
    void turnEnded();

  private:
    [[nodiscard]] bool configure(const QByteArray &name, const QHostAddress &address, int prefix,
                                 QString *error);
    void readPackets();     // the reader thread
    void readOnLoop();      // the loop's own reads, while the reader is not at them
    void resumeLoopReads(); // the reader handed reading back
    void deliverPackets();  // on the event loop
    void postDelivery();    // with m_readMutex held
    void stopReading();
    void writePackets();
    void wakeWriter(); // with m_writeMutex held
    void writeToDevice(const QByteArray &packet);
    void stopWriting();

    int m_fd = -1;
    // Reading a packet out of the device costs the loop as much as sealing work costs a pool
    // thread: under a flow that keeps the device busy, a thread of its own reads batches and
    // hands them over, one wake-up per batch. A packet now and then the loop reads itself, as
    // waking the reader first would add its wake-up to the packet's round trip.
    std::unique_ptr<QSocketNotifier> m_notifier; // on while the loop reads
    std::vector<char> m_loopBuffer;
    std::thread m_reader;
    int m_stopFd = -1; // an eventfd that takes the reader out of its poll at stop
    std::mutex m_readMutex;
    std::condition_variable m_readRoom; // the loop took what waited, reading is on, or stop
    std::vector<QByteArray> m_readOut;  // read and not yet taken by the loop, in order
    qint64 m_readOutBytes = 0;
    bool m_deliveryPosted = false; // a deliverPackets() is queued on the loop
    bool m_readerWaiting = false;
    bool m_readingOn = true;     // the reader's view of setReading()
    bool m_readerActive = false; // the reader reads the device, not the loop
    bool m_stopReader = false;
    // The loop's own: taken from the reader, handed on in turns while reading is on.
    std::vector<QByteArray> m_taken;
    size_t m_takenAt = 0;
    bool m_reading = true;
    // A write into the device also takes the packet through the kernel's stack up to its
    // receiving socket: on a thread of its own, that is not the event loop's time.
    std::thread m_writer;
    std::mutex m_writeMutex;
    std::condition_variable m_writeWork; // packets came, or the writer is to stop
    std::condition_variable m_writeRoom; // the writer took what was waiting
    std::vector<QByteArray> m_toWrite;   // in the order handed over
    qint64 m_toWriteBytes = 0;
    bool m_writerWaiting = false;
    bool m_stopWriting = false;
    std::chrono::steady_clock::time_point m_lastBatch; // the event loop's, not the writer's
};

} // namespace testnode

#endif
