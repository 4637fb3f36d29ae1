#ifndef XOQ_RECEIPT_METER_H
#define XOQ_RECEIPT_METER_H

#include <QHash>
#include <QtGlobal>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the client measured itself of the service, and the rule a node's receipt must pass
// before the node key signs it. A signature is the client's word that the receipt is true, so
// only what can be checked is signed:
//   - the unit must be one the client measures: bytes (code 1), the IP bytes that the tunnel
//     device took from the node (addressed to the tunnel's own address) or gave to it (other
//     units are refused: the client has no measure of them);
//   - a use is one server with one account: over all its connections, what was signed may
//     exceed what was measured by at most 1 % plus 4096 bytes (packets the node counted while
//     they were under way, or dropped here as malformed), so a node that reconnects gets that
//     allowance once, not once a connection; and by the largest IP packet for each frame the
//     stream lost on the way (the gaps in the node's numbering): the client cannot tell what a
//     frame that never came carried, and a node that sent it counted it;
//   - the value has no price the client knows, so it may not exceed the units (one value unit
//     per byte at most);
//   - neither units nor value may go down from the last receipt signed on the connection
//     (receipts count from the start of the service on each connection, as the node's usage
//     ids do).
class XoqReceiptMeter {
  public:
    static constexpr uint32_t kUnitBytes = 1;
    static constexpr uint64_t kAllowanceBytes = 4096;
    static constexpr uint64_t kAllowancePerCent = 1;
    // The most IP bytes one lost frame may have carried: an IPv4 packet's largest total length.
    static constexpr uint64_t kMostBytesPerLostFrame = 65535;

    // A connection of use starts (any connection still open ends first): what that use
    // measured and signed before carries on, and the connection's receipts count from nothing.
    void beginConnection(const QString &use);
    // The connection is over: its last signed receipt joins what its use signed.
    void endConnection();
    void countBytes(uint64_t bytes);
    // Frames of the node that the stream lost on the way.
    void countLostFrames(uint64_t frames);

    // Empty when the receipt may be signed, which makes it the floor of the next one on the
    // connection; otherwise why it may not.
    QString refusal(uint32_t unitCode, uint64_t units, uint64_t value);

    // Whether size bytes a node sent into the tunnel are traffic to count: one IPv4 packet by
    // its total length, whose header checksum holds (the kernel drops any other before it goes
    // anywhere; the tunnel's addresses are IPv4 only), to tunnelAddress (host order): a packet
    // to any other address is none the client took for itself.
    static bool isCountedFromNode(const uint8_t *ip, size_t size, quint32 tunnelAddress);

  private:
    struct Use {
        uint64_t measured = 0;
        uint64_t lostFrames = 0;
        uint64_t signedBefore = 0; // the last receipt signed on each connection that ended
    };
    QHash<QString, Use> m_uses;
    QString m_use;
    bool m_open = false;
    uint64_t m_signedUnits = 0;
    uint64_t m_signedValue = 0;
};

#endif
