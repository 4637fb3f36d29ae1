#ifndef XOQ_STREAMER_H
#define XOQ_STREAMER_H

#include <QAbstractSocket>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

#include "xoq_ch_base.h"
#include "xoq_clock.h"
#include "xoq_stream_crypt_pipeline.h"
#include "xoq_stream_frame_reader.h"
#include "xoq_stream_progress_watch.h"
#include "xoq_stream_seq_guard.h"
#include "xoq_stream_stall_watch.h"
#include "xoq_stream_wire.h"

class QHostAddress;
class QTcpSocket;
class XoqKey;
class XoqSession;

// The one data connection to the chosen VPN node. It asks the node for a stream id and key
// through the session, opens a TCP connection to the node and binds it to the stream with one
// HTTP POST, then carries channel packets both ways, each encrypted with the stream key in a
// 37-byte-header frame. It numbers outgoing packets, counts lost incoming ones and reports the
// node's keep-alive answers. Nothing here blocks the event loop: the crypt pipeline seals and
// opens a lone packet at once and a burst on a thread of its own each way, while the event loop
// frames, numbers and moves the bytes.
class XoqStreamer : public QObject {
    Q_OBJECT
  public:
    static constexpr int kConnectTimeoutMs = 15000;

    XoqStreamer(XoqSession *session, QObject *parent);
    ~XoqStreamer() override;

    // Registers a channel under its letter and returns the channel thread (started); a letter
    // already taken changes nothing and returns the current thread.
    XoqChThread *addChProc(char id, XoqChBase *ch);

    // The stream socket's descriptor, -1 when it is not open.
    qintptr socketDescriptor() const;
    QTcpSocket *socket() const { return m_socket; }
    // The node's packets the replay guard dropped: copies of ones taken before on their
    // connection, or ids too far ahead.
    uint64_t replayedDropped() const { return m_seqGuard.dropped(); }
    // The connection was found broken because it delivered none of the frames it brought: what
    // a relay that changes frames causes at will.
    bool brokeDeliveringNothing() const { return m_brokeDeliveringNothing; }
    void setConnectTimeout(int ms) { m_connectTimer.setInterval(ms); }
    // The bytes written to the stream that still wait for the kernel: in the socket's buffer
    // and, not yet encrypted, for the sending thread or on it.
    qint64 unsentBytes() const;
    // Received bytes waiting for the receiving thread stop the reads of the socket at this.
    static constexpr size_t kMaxDecryptBacklog = 256 * 1024;
    // The kernel takes the socket's bytes only while it holds fewer unsent ones than this, so
    // the queue a packet waits in stays where the tunnel's read gate sees it.
    static constexpr int kNotSentLowat = 64 * 1024;
    // The largest TCP segment of the stream each way: a packet of 1280 bytes with the headers of
    // IPv4 or IPv6 and TCP, the options inside it.
    static constexpr int kPathSegment4 = 1280 - 20 - 20;
    static constexpr int kPathSegment6 = 1280 - 40 - 20;

    // How many packets each way were encrypted or decrypted on the event-loop thread and how
    // many went through the cipher threads.
    using CryptPaths = XoqStreamCryptPipeline::Paths;
    CryptPaths cryptPaths() const { return m_crypt.paths(); }
#ifdef XOQ_TEST_SEAMS
    // The thread that opens the node's frames, for tests that make it fall behind.
    XoqStreamCryptThread *openingThread() const;
#endif

  signals:
    void errorNetwork(QString e);
    void authenticationRequiredError();
    void notify(QString msg);
    void recivedChannelPacket(XoqChannelPacketHdr *pkt, void *data);
    void isAlive();
    void streamDisconnecting();
    void streamOpened();
    void streamClosed();
    void sigStreamOpenHttpError(int httpCode);
    void sigStreamOpenNetworkError(QNetworkReply::NetworkError error);
    void sigStreamOpenBadResponseError();
    void streamOpenError(int errorCode);
    void streamSessionRequested();
    void streamServKeyRecieved();
    void sigStreamPacketLoosed(qulonglong countLoosedPackets);
    void sigNetworkMonitor();
    // unsentBytes() went down (the kernel took some) or the socket was reset.
    void unsentChanged();

  private slots:
    void sltStreamProcess();
    void sltStreamConnected();
    void sltStreamDisconnected();
    void sltStreamError(QAbstractSocket::SocketError socketError);
    void sltStreamOpenCallback();
    void sltStreamBytesWritten(qint64 bytes);
    void sltConnectTimeout();

  protected slots:
    void readChPacket(XoqChannelPacketHdr *pkt, void *data);

  public slots:
    void openDefault();
    void openChannels(QString a_channels);
    void abortStreamRequest();
    void streamOpen(QString subUrl, QString query);
    void streamClose();
    // Both forms take over the header and the data (a malloc block); dest_addr is not used.
    void writeChannelPacket(XoqChannelPacketHdr *chPkt, void *data, uint64_t *dest_addr);
    void writeChannelPacket(XoqChannelPacketHdr *chPkt, void *data);

  private:
    XoqKey *streamKey() const;
    void processFrame(const uint8_t *plain, size_t n);
    // True when the packet's channel is registered and takes it as one the node can send.
    bool isSound(const XoqChannelPacket &pkt) const;
    // A frame that reached no channel; the stream is broken when such frames go on.
    void refuseFrame();
    void deliver(XoqChannelPacket *pkt);
    // The packets delivered since the last call were one batch (a read's frames, say).
    void deliverEnd();
    // Counts the packets lost before seqId; false for a frame the replay guard refuses.
    bool checkSeqId(uint64_t seqId);
    void writeToSocket(const iovec *frames, size_t count);
    void writeBuffered(const uint8_t *bytes, size_t size);
    // Frames whatever the socket holds and hands the frames' payloads to the pipeline.
    void readFrames();
    QString socketErrorText(QAbstractSocket::SocketError socketError) const;
    bool connecting() const;
    void capSegments(const QHostAddress &node);
    // A stream that carries nothing while bytes wait is broken, as one without keep-alive is.
    void checkProgress();

    XoqChThread *m_chThread = nullptr; // not owned: a child of the first channel
    XoqSession *m_session;             // not owned
    uint32_t m_seqOut = 0;
    QTcpSocket *m_socket; // a child of this object
    XoqStreamFrameReader m_reader;
    QPointer<QNetworkReply> m_streamOpenReply;
    QString m_streamId;
    XoqStreamSeqGuard m_seqGuard;
    XoqStreamStallWatch m_stallWatch;
    bool m_brokeDeliveringNothing = false;
    // Frames went to the kernel in this turn of the event loop.
    bool m_wroteThisTurn = false;
    QTimer m_connectTimer;
    // Looks at the bound stream's socket for bytes that wait with none acknowledged.
    XoqStreamProgressWatch m_progressWatch;
    QTimer m_progressTimer;
    const XoqSteadyClock m_steady;
    QMap<char, XoqChBase *> m_channels;
    // Last, so that its threads stop before anything they report to goes.
    XoqStreamCryptPipeline m_crypt;
};

#endif
