#ifndef XOQ_RECEIPT_METER_H
#define XOQ_RECEIPT_METER_H

#include <QString>

#include <cstdint>

// What the client measured itself of the service on one stream connection, and the rule a
// node's receipt must pass before the node key signs it. A signature is the client's word that
// the receipt is true, so only what can be checked is signed:
//   - the unit must be one the client measures: bytes (code 1), the IP bytes carried through
//     the tunnel both ways on this connection (other units are refused: the client has no
//     measure of them);
//   - the units claimed may exceed what was measured by at most 1 % plus 4096 bytes (packets
//     the node counted while they were under way, or dropped here as malformed);
//   - the value has no price the client knows, so it may not exceed the units (one value unit
//     per byte at most);
//   - neither units nor value may go down from the last receipt signed on this connection
//     (receipts count from the start of the service, as the node's numbering does).
// A new connection starts a new count.
class XoqReceiptMeter {
  public:
    static constexpr uint32_t kUnitBytes = 1;
    static constexpr uint64_t kAllowanceBytes = 4096;
    static constexpr uint64_t kAllowancePerCent = 1;

    void restart();
    void countBytes(uint64_t bytes);
    uint64_t measuredBytes() const { return m_bytes; }

    // Empty when the receipt may be signed, which makes it the floor of the next one; otherwise
    // why it may not.
    QString refusal(uint32_t unitCode, uint64_t units, uint64_t value);

  private:
    uint64_t m_bytes = 0;
    uint64_t m_signedUnits = 0;
    uint64_t m_signedValue = 0;
};

#endif
