#ifndef XOQ_TESTNODE_WIRE_CLIENT_H
#define XOQ_TESTNODE_WIRE_CLIENT_H

// A small client of the node's stream, written from the wire tables: frames, channel packets and
// VPN packets are put together offset by offset, not with the peer's own wire code, so that a
// misreading there shows up as a failure in the tests.
#include <QTcpSocket>
#include <QTest>

#include "hang_bound.h"
#include "peer_crypto.h"

namespace wiretest {

using testnode::PeerCipher;

const int kWaitMs = hangBoundMs();
inline const QByteArray kSignature("\xa0\x95\x96\xa9\x9e\x5c\xfb\xfa", 8);

inline void put(QByteArray &a, int offset, quint64 value, int width)
{
    for (int i = 0; i < width; ++i) {
        a[offset + i] = char(value >> (8 * i));
    }
}

inline quint64 get(const QByteArray &a, int offset, int width)
{
    quint64 v = 0;
    for (int i = width - 1; i >= 0; --i) {
        v = (v << 8) | quint8(a[offset + i]);
    }
    return v;
}

// Frame: signature 0-7, u32 size 8-11, reserved 12-19, type 20, reserved 21-36.
inline QByteArray frame(quint8 type, const QByteArray &payload)
{
    QByteArray f(37, '\0');
    f.replace(0, 8, kSignature);
    put(f, 8, quint64(payload.size()), 4);
    f[20] = char(type);
    return f + payload;
}

// Channel packet: id 0, type 2, u64 seq_id 4-11, u32 size 12-15, then the data.
inline QByteArray channelPacket(char id, quint8 type, quint64 seq, const QByteArray &data,
                                qint64 sizeField = -1)
{
    QByteArray p(16, '\0');
    p[0] = id;
    p[2] = char(type);
    put(p, 4, seq, 8);
    put(p, 12, quint64(sizeField < 0 ? data.size() : sizeField), 4);
    return p + data;
}

// VPN packet: i32 sock_id 0, u32 op 4, u32 usage_id 8, u32 op_data_size 12, u32 port 16.
inline QByteArray vpnPacket(quint32 op, const QByteArray &opData, quint32 usageId = 0,
                            qint64 sizeField = -1)
{
    QByteArray v(20, '\0');
    put(v, 4, op, 4);
    put(v, 8, usageId, 4);
    put(v, 12, quint64(sizeField < 0 ? opData.size() : sizeField), 4);
    return v + opData;
}

// Service request: u64 net_id 0, tx_cond 8-39, u64 srv_uid 40, token 48-57.
inline QByteArray serviceRequest(quint64 netId, quint64 srvUid, const QByteArray &token)
{
    QByteArray r(58, '\0');
    put(r, 0, netId, 8);
    for (int i = 0; i < 32; ++i) {
        r[8 + i] = char(0xA0 + i);
    }
    put(r, 40, srvUid, 8);
    r.replace(48, token.size(), token);
    return r;
}

struct Packet {
    quint8 channel = 0;
    quint8 type = 0;
    quint64 seq = 0;
    QByteArray data;
};

// The client's end of one stream.
class WireClient {
  public:
    explicit WireClient(const QByteArray &keyText) : m_key(keyText, QByteArray()) {}

    bool connectTo(quint16 port)
    {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        return m_socket.waitForConnected(hangBoundMs());
    }

    // The stream POST, and whatever should go out in the same write.
    void post(const QByteArray &id, const QByteArray &cookie, const QByteArray &behind = {})
    {
        m_socket.write("POST /stream/udvyv0301q?zc389nmklvpw-y2sp=" + id +
                       " HTTP/1.1\r\nConnection: Keep-Alive\r\nCookie: " + cookie +
                       "\r\nUser-Agent: XoqClient 2 \r\nHost: 127.0.0.1\r\n\r\n" + behind);
    }

    // One channel packet in its frame; the frame type follows the channel type as the client's
    // rule has it.
    QByteArray packetFrame(char channel, quint8 type, const QByteArray &data)
    {
        return frame(type == 0x11 ? 0x11 : 0x00,
                     m_key.encrypt(channelPacket(channel, type, m_seq++, data)));
    }

    void send(char channel, quint8 type, const QByteArray &data)
    {
        write(packetFrame(channel, type, data));
    }

    void write(const QByteArray &bytes) { m_socket.write(bytes); }
    QByteArray encrypt(const QByteArray &plain) const { return m_key.encrypt(plain); }
    bool decrypt(const QByteArray &cipher, QByteArray &plain) const
    {
        return m_key.decrypt(cipher, plain);
    }
    // Every byte skipped while seeking a frame signature.
    const QByteArray &skipped() const { return m_skipped; }
    quint64 nextSeq() { return m_seq++; }
    void setNextSeq(quint64 seq) { m_seq = seq; }

    // Waits for the next frame; bytes before its signature are skipped, as the client does.
    bool nextFrame(quint8 &type, QByteArray &payload)
    {
        return waitUntil([&] {
            m_buffer += m_socket.readAll();
            const int at = m_buffer.indexOf(kSignature, m_at);
            if (at < 0 || m_buffer.size() < at + 37) {
                return false;
            }
            const int size = int(get(m_buffer, at + 8, 4));
            if (m_buffer.size() < at + 37 + size) {
                return false;
            }
            m_skipped += m_buffer.mid(m_at, at - m_at);
            type = quint8(m_buffer[at + 20]);
            payload = m_buffer.mid(at + 37, size);
            m_at = at + 37 + size;
            // Compacted once half is read: a backlog of megabytes read frame by frame costs its
            // bytes, not its bytes times its frames.
            if (m_at * 2 >= m_buffer.size()) {
                compact();
            }
            return true;
        });
    }

    bool nextPacket(Packet &out)
    {
        quint8 type = 0;
        QByteArray payload;
        QByteArray plain;
        if (!nextFrame(type, payload) || !m_key.decrypt(payload, plain) || plain.size() < 16) {
            return false;
        }
        out.channel = quint8(plain[0]);
        out.type = quint8(plain[2]);
        out.seq = get(plain, 4, 8);
        out.data = plain.mid(16);
        return get(plain, 12, 4) == quint64(out.data.size());
    }

    // The next packet that is not a receipt to sign (receipts come when the node likes).
    bool nextNonReceipt(Packet &out)
    {
        while (nextPacket(out)) {
            if (out.channel != 'R' || out.type != 0x10) {
                return true;
            }
        }
        return false;
    }

    // The service request of net 0x1234, service uid 1 and the peer's default token.
    void requestService() { send('R', 0x01, serviceRequest(0x1234, 1, "T0KEN4711")); }

    // Asks for the service and then for an address; the usage id granted.
    bool serveAndAddress(quint32 &usageId)
    {
        requestService();
        Packet p;
        if (!nextNonReceipt(p) || p.type != 0xF0 || p.data.size() < 20) {
            return false;
        }
        usageId = quint32(get(p.data, 0, 4));
        send('S', 0x00, vpnPacket(0xB2, QByteArray(), usageId));
        return nextNonReceipt(p) && p.channel == 'S' && get(p.data, 4, 4) == 0xB3;
    }

    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // For a writer of its own (a thread flooding the node); Qt's socket keeps reading from it.
    qintptr descriptor() const { return m_socket.socketDescriptor(); }
    // A client that reads nothing more: the kernel's buffer fills and the node must wait.
    void stopReading() { m_socket.setReadBufferSize(1); }
    void resumeReading() { m_socket.setReadBufferSize(0); }

    bool nextAlive()
    {
        quint8 type = 0;
        QByteArray payload;
        return nextFrame(type, payload) && type == 0x12 && payload.isEmpty();
    }

    // Whether the node closed the connection with no frame beyond those read already.
    bool closedAfterTheLastFrame()
    {
        compact();
        const bool closed = waitUntil([&] {
            m_buffer += m_socket.readAll();
            return m_socket.state() == QAbstractSocket::UnconnectedState;
        });
        m_buffer += m_socket.readAll();
        return closed && !m_buffer.contains(kSignature);
    }

    // The HTTP status of the answer and whether the node closed the connection after it.
    bool refusal(int &status)
    {
        compact();
        const bool closed = waitUntil([&] {
            m_buffer += m_socket.readAll();
            return m_socket.state() == QAbstractSocket::UnconnectedState;
        });
        m_buffer += m_socket.readAll();
        status = m_buffer.startsWith("HTTP/1.1 ") ? m_buffer.mid(9, 3).toInt() : 0;
        return closed;
    }

  private:
    void compact()
    {
        m_buffer.remove(0, m_at);
        m_at = 0;
    }

    QTcpSocket m_socket;
    PeerCipher m_key;
    QByteArray m_buffer;
    int m_at = 0; // what nextFrame() took of m_buffer
    QByteArray m_skipped;
    quint64 m_seq = 0;
};

} // namespace wiretest

#endif
