#ifndef XOQ_TESTNODE_STREAM_WIRE_H
#define XOQ_TESTNODE_STREAM_WIRE_H

#include <QByteArray>

namespace testnode {
namespace wire {

// Stream frame: signature, u32 size, 8 reserved, u8 type, 16 reserved; then size payload bytes.
constexpr int kFrameHeaderSize = 37;
constexpr int kFrameSignatureSize = 8;
constexpr int kFrameSizeOffset = 8;
constexpr int kFrameTypeOffset = 20;
// The client's reader takes no larger payload, and sends none either.
constexpr int kMaxFramePayload = 65535;
constexpr quint8 kFramePlain = 0x00;
constexpr quint8 kFrameKeepAlive = 0x11;
constexpr quint8 kFrameAlive = 0x12;
extern const QByteArray kFrameSignature;

struct FrameHeader {
    quint32 size = 0;
    quint8 type = 0;
};

// The 37-byte header with the signature, size and type; reserved bytes zero.
QByteArray frameHeader(quint32 size, quint8 type);
// The same header written over the kFrameHeaderSize bytes at at.
void putFrameHeader(char *at, quint32 size, quint8 type);
// Reads a header whose kFrameHeaderSize bytes start at at (the signature is not checked).
FrameHeader readFrameHeader(const char *at);

// Channel packet: u8 id, 0, u8 type, 0, u64 seq_id, u32 size; then size data bytes.
constexpr int kChannelHeaderSize = 16;
constexpr quint8 kChannelService = 'R';
constexpr quint8 kChannelVpn = 'S';

struct ChannelHeader {
    quint8 id = 0;
    quint8 type = 0;
    quint64 seqId = 0;
    quint32 size = 0;
};

QByteArray channelHeader(const ChannelHeader &header);
ChannelHeader readChannelHeader(const char *at);

// VPN packet of channel 'S': i32 sock_id, u32 op, u32 usage_id, u32 op_data_size, u32 port.
constexpr int kVpnHeaderSize = 20;
constexpr quint32 kOpForwardNew = 0xAA;
constexpr quint32 kOpForwardClosed = 0xAB;
constexpr quint32 kOpForwardData = 0xAC;
constexpr quint32 kOpAddressRequest = 0xB2;
constexpr quint32 kOpAddressReply = 0xB3;
constexpr quint32 kOpPacketIn = 0xBC; // client to node; empty it is the keep-alive probe
constexpr quint32 kOpPacketOut = 0xBD;
constexpr int kAddressReplySize = 8;

struct VpnHeader {
    qint32 sockId = 0;
    quint32 op = 0;
    quint32 usageId = 0;
    quint32 opDataSize = 0;
    quint32 port = 0;
};

// The header with op_data_size taken from opData, followed by opData.
QByteArray vpnPacket(VpnHeader header, const QByteArray &opData);
// The channel packet of header and then data, tail after it: one copy of each.
QByteArray channelPacket(ChannelHeader header, const QByteArray &data,
                         const QByteArray &tail = QByteArray());
// The header alone, for op data that follows it.
QByteArray vpnHeader(const VpnHeader &header);
VpnHeader readVpnHeader(const char *at);

// Service channel 'R' packet types.
constexpr quint8 kServiceRequest = 0x01;
constexpr quint8 kServiceReceipt = 0x10;
constexpr quint8 kServiceSignedReceipt = 0x11;
constexpr quint8 kServiceStopped = 0x20;
constexpr quint8 kServiceSuccess = 0xF0;
constexpr quint8 kServiceError = 0xFF;

// Request: u64 net_id, 32 bytes tx_cond, u64 srv_uid, 10 bytes token (zero-filled).
constexpr int kServiceRequestSize = 58;
constexpr int kTxCondSize = 32;
constexpr int kTokenFieldSize = 10;

struct ServiceRequest {
    quint64 netId = 0;
    QByteArray txCond; // 32 bytes
    quint64 srvUid = 0;
    QByteArray token; // up to the first zero of the field
};

// Reads the kServiceRequestSize bytes at at.
ServiceRequest readServiceRequest(const char *at);
// Success notice: u32 usage_id, u64 net_id, u64 srv_uid, then the transaction hash text and its
// zero when there is one.
QByteArray serviceSuccess(quint32 usageId, quint64 netId, quint64 srvUid, const QByteArray &txHash);
// Refusal, exactly 24 bytes: u64 net_id, u64 srv_uid, u32 usage_id, u32 code.
QByteArray serviceError(quint64 netId, quint64 srvUid, quint32 usageId, quint32 code);

// Receipt record: u8 0x70, 32 info bytes (u64 srv_uid, u32 unit_code, 4 reserved, u64
// unit_count, u64 value), u16 size, u16 tail_size; then tail_size bytes of extensions and
// signatures.
constexpr int kReceiptHeaderSize = 37;
constexpr int kReceiptInfoOffset = 1;
constexpr int kReceiptInfoSize = 32;
constexpr int kReceiptSizeOffset = 33;
constexpr int kReceiptTailSizeOffset = 35;
constexpr quint8 kReceiptItemType = 0x70;

struct ReceiptInfo {
    quint64 srvUid = 0;
    quint32 unitCode = 0;
    quint64 unitCount = 0;
    quint64 value = 0;
};

// A record without extensions or signatures: 37 bytes, size 37, tail_size 0.
QByteArray receipt(const ReceiptInfo &info);

} // namespace wire
} // namespace testnode

#endif
