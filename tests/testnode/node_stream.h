#ifndef XOQ_TESTNODE_NODE_STREAM_H
#define XOQ_TESTNODE_NODE_STREAM_H

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QVector>

#include "frame_run.h"
#include "ordered_work.h"
#include "peer_crypto.h"
#include "peer_state.h"
#include "stream_wire.h"

class QTcpSocket;

namespace testnode {

// One client's raw stream after its POST was accepted: reads the client's frames, answers the
// service request and the address request, answers keep-alive, and hands the client's IP packets
// on (packetIn). Every size the client states is checked before it is used; bad input is logged,
// noted in the peer state's node record and dropped, and the stream goes on. It deletes itself
// when the connection closes.
class NodeStream : public QObject {
    Q_OBJECT
  public:
    // Takes the socket over; rest holds bytes that came after the POST's headers.
    NodeStream(QTcpSocket *socket, const StreamGrant &grant, quint32 usageId, PeerState &state,
               const PeerConfig &config, QObject *parent);
    // Waits for the cipher work still running for it.
    ~NodeStream() override;

    const QByteArray &id() const { return m_grant.id; }
    bool addressed() const { return m_addressed && !m_closing; }

    void start(const QByteArray &rest);
    // Sends one IP packet to the client (op 0xBD). It joins the frames of this turn, which go
    // out together at flush(), or once the turn is over at the latest.
    void sendPacket(const QByteArray &ipPacket);
    // Hands the frames of this turn to the cipher pool; they are written once sealed, after the
    // ones handed before.
    void flush();
    // Sends a receipt to sign for what was carried so far.
    void sendReceipt();
    // Closes the connection now, as a node going away does.
    void hangUp() { closeNow("when told to"); }
    // Whether so much waits to go to the client that the node takes no more of the TUN's traffic
    // for it; drained says when that is over. The client's frames are read up to a higher mark.
    bool backlogged() const;
    qint64 queued() const;

  signals:
    // An IP packet the client sent (op 0xBC with data), for the TUN or the echo.
    void packetIn(const QByteArray &ipPacket);
    // After the packets of one batch of the client's frames, so that they can go on together.
    void turnEnded();
    void closed();
    void drained();

  private:
    // What a read found, in the stream's order: a frame and its payload, or bytes dropped.
    struct Taken {
        QByteArray dropped; // why, when this is no frame
        wire::FrameHeader frame;
        QByteArray payload;
        static Taken drop(const QByteArray &why) { return Taken{why, {}, QByteArray()}; }
    };
    // One read's frames, opened on the cipher pool and handled once they and the reads before
    // them are.
    struct Read {
        Read(const PeerCipher &key, const QVector<Taken> &found,
             const QVector<QByteArray> &payloads)
            : taken(found), opening(key, CipherBatch::Way::Decrypt, payloads)
        {
        }
        QVector<Taken> taken;
        CipherBatch opening;
        std::atomic<bool> done{false};
    };
    // A run handed to the cipher pool, written once it and the runs before it are sealed.
    struct Sealing {
        std::shared_ptr<TakenRun> run;
        bool repeat = false; // the repeat fault, as it stood when the run was handed over
        std::atomic<bool> done{false};
    };

    void readFrames();
    void handleReads();
    void handleRead(Read &read);
    void writeSealed();
    // Starts cipher work for this stream; doneFlag is set once it is done, and the stream takes
    // it up on its own thread. behind: work before it is still running, and this waits for it.
    void startCipher(int count, qint64 bytes, bool behind, std::function<void(int, int)> work,
                     std::atomic<bool> *doneFlag);
    void cipherDone();
    void waitForCipher();
    void onBytesWritten();
    bool skipToSignature(QVector<Taken> &taken);
    bool takeFrame(QVector<Taken> &taken);
    void onFrame(const wire::FrameHeader &frame, int payloadSize, const QByteArray &plain,
                 bool opened);
    void checkSequence(quint64 seqId);
    void onService(const wire::ChannelHeader &header, const QByteArray &data);
    void onVpn(const wire::ChannelHeader &header, const QByteArray &data);
    void onRequest(const QByteArray &data);
    void onSignedReceipt(const QByteArray &data);
    QByteArray receiptRecord() const;
    void sendAddress();
    void feedSource();
    // tail follows data in the packet: a packet's bytes are copied once, not twice.
    void send(quint8 channel, quint8 type, const QByteArray &data,
              const StreamFault &fault = StreamFault(), const QByteArray &tail = QByteArray());
    void queueFrame(const QByteArray &bytes);
    void scheduleFlush();
    void closeNow(const char *why);
    void drop(const QByteArray &why);

    QTcpSocket *m_socket;
    StreamGrant m_grant;
    quint32 m_usageId;
    PeerState &m_state;
    const PeerConfig &m_config;
    PeerCipher m_key;
    FrameRun m_run{m_key};          // what this turn sends, written out once the turn is over
    OrderedWork<Read> m_reads;      // weighed by the payloads being opened
    OrderedWork<Sealing> m_sealing; // weighed by the bytes of the frames being sealed
    // Cipher work started and not yet done: the stream outlives it.
    std::mutex m_cipherMutex;
    std::condition_variable m_cipherIdle;
    int m_cipherRunning = 0;
    bool m_flushDue = false;
    QByteArray m_buffer;
    int m_at = 0; // read position in m_buffer while frames are taken
    // Both ends count in 32 bits, sent zero-extended in the 64-bit field, and wrap.
    quint32 m_seqOut = 0;
    quint32 m_nextSeqIn = 0;
    int m_framesIn = 0;
    quint64 m_bytesCarried = 0;     // IP bytes both ways, what receipts count
    QVector<QByteArray> m_receipts; // the receipt records sent, as sent
    QTimer m_receiptTimer;
    bool m_closing = false;
    QByteArray m_sourcePacket; // what the source sends; empty when it is off
    bool m_served = false;     // the service request was answered with success
    bool m_addressed = false;  // an address was assigned
    wire::ServiceRequest m_request;
};

} // namespace testnode

#endif
