#ifndef XOQ_TESTNODE_STREAM_FAULTS_H
#define XOQ_TESTNODE_STREAM_FAULTS_H

#include <QHash>
#include <QString>

namespace testnode {

// A way for the node to misbehave on its streams, so that each error path of the client's
// stream can be driven. The frame kinds spoil the frames that carry IP packets to the client
// (op 0xBD), the first N of them (1 when N is not given, every one for 0), counted over all
// streams:
//   oversized[:N]      a header announcing 65536 bytes, and that many bytes
//   truncated[:N]      the ciphertext cut 5 bytes short, the header's size telling so
//   bad-signature[:N]  the first signature byte flipped
//   wrong-key[:N]      the channel packet encrypted with an unrelated key
//   size-lie:D         the first such frame's channel header states D bytes more (or fewer)
//   iv-bit:B           the first such frame's IV has bit B (0-63, from the first byte's low
//                      bit) flipped: the channel header's first 8 bytes decrypt with that bit
//                      flipped, the rest as sent, as a bit spoiled on the path would do
// The others:
//   drop[:N]           close the connection once N frames came from the client (0: at once)
//   no-keepalive       never answer a type 0x11 frame
//   bad-receipt:HOW    receipts with size (a size field one more than the record), tail
//                      (tail_size one more than the tail), short (a 34-byte record), uid
//                      (another service uid) or max (2^64-1 units and value)
//   bad-address:WHICH  the client's address zero (0.0.0.0), loopback (127.0.0.1), multicast
//                      (224.0.0.1), broadcast (255.255.255.255), this-network (0.1.2.3),
//                      reserved (240.0.0.1), link-local (169.254.0.2), shared (100.64.0.2),
//                      tunnel-network and tunnel-broadcast (the first and last address of the
//                      client address's /24), lan (the client's own address on its link) or
//                      node (the node's address on the stream); gateway-lan, gateway-node,
//                      gateway-link-local (169.254.169.254) and gateway-shared (100.64.0.1)
//                      make the gateway that instead
//   repeat             every frame to the client goes out twice, byte for byte, as a relay on
//                      the path could repeat frames it cannot read
//   bill:N             every receipt claims N bytes (units and value) beyond what was carried
//   junk:N             right after the address, N packets of 1000 bytes that are IPv4 by their
//                      total length but whose header checksum is wrong (no host takes them),
//                      counted as carried
//   service-error:CODE refuse the service request with that code
struct StreamFault {
    enum class Kind {
        None,
        Oversized,
        Truncated,
        BadSignature,
        WrongKey,
        SizeLie,
        IvBit,
        Drop,
        NoKeepAlive,
        BadReceipt,
        BadAddress,
        ServiceError,
        Repeat,
        Bill,
        Junk
    };
    Kind kind = Kind::None;
    qint64 number = 0; // N, D, B or CODE
    QString text;      // HOW or WHICH

    static StreamFault parse(const QString &text, bool *ok);
    bool spoilsFrames() const;
};

// The stream faults in force, one per kind at most.
class StreamFaults {
  public:
    // "kind[:argument]" as listed above; false for anything else.
    [[nodiscard]] bool add(const QString &text);
    void set(const StreamFault &fault) { m_faults.insert(int(fault.kind), fault); }
    void clearAll() { m_faults.clear(); }
    bool has(StreamFault::Kind kind) const { return m_faults.contains(int(kind)); }
    StreamFault get(StreamFault::Kind kind) const { return m_faults.value(int(kind)); }

    // The frame fault to apply to the next frame carrying an IP packet, counted down; None when
    // no frame fault is left.
    StreamFault takeFrameFault();

  private:
    QHash<int, StreamFault> m_faults;
};

} // namespace testnode

#endif
