#ifndef XOQ_CH_BASE_H
#define XOQ_CH_BASE_H

#include <QObject>
#include <QString>
#include <QThread>

#include <cstdint>

#include "xoq_stream_wire.h"

class XoqStreamer;
class XoqSession;

// The thread the channels register with. It runs only an empty event loop; its signal carries
// every incoming channel packet to the channels, by direct call on the thread that emits it.
class XoqChThread : public QThread {
    Q_OBJECT
  public:
    using QThread::QThread;
    ~XoqChThread() override;

  signals:
    void sigNewPkt(XoqChannelPacket *pkt);
    // The packets delivered since the last one were a batch (one read of the stream, say).
    void sigPktsEnd();

  public slots:
    void sltProcPacket(XoqChannelPacket *pkt) { emit sigNewPkt(pkt); }
    void sltPktsEnd() { emit sigPktsEnd(); }
};

// The common base of the stream's channels. An outgoing packet leaves through pktChOut as a
// heap header and a malloc data block that the receiver (the streamer) owns from then on.
class XoqChBase : public QObject {
    Q_OBJECT
  public:
    XoqChBase(char channelId, XoqStreamer *streamer, XoqSession *session);

    char channelId() const { return m_channelId; }
    // Whether an incoming packet under this channel's id can be one the node sent. The streamer
    // delivers only such packets, and only they move its replay guard.
    virtual bool accepts(const XoqChannelPacket &pkt) const;

  signals:
    void pktChOut(XoqChannelPacketHdr *pkt, void *data, uint64_t *dest_addr);
    void pktChOut(XoqChannelPacketHdr *pkt, void *data);
    void error(QString msg);

  protected slots:
    void write_str(char type, QString text);
    // a_data must be a malloc block (or null with size 0); it goes to the receiver.
    void sendPacket(uchar a_id, uchar a_type, void *a_data, uint a_dataSize);

  public slots:
    // One incoming channel packet. It stays the streamer's: a channel reads it during the call
    // and may move its data out, and keeps no pointer into it afterwards.
    virtual void onPktIn(XoqChannelPacket *pkt) = 0;
    // The packets since the last call were one batch: what a channel gathered from them may go.
    virtual void onPktsEnd() {}

  protected:
    // Sends size bytes of data as a packet of the type on the channel id.
    void emitPacket(uchar id, uchar type, XoqChData data, uint32_t size);

    char m_channelId;
    XoqStreamer *m_streamer; // not owned
    XoqSession *m_session;   // not owned
};

#endif
