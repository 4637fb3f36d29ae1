/*
 * Builds and reads the byte layouts of the node's streams: frames, the channel packets they carry,
 * and the VPN and service messages inside those. Writers start from zeroed bytes, so reserved
 * fields go out as zero, and then put each field at its fixed offset. Readers take a bare pointer
 * and check neither length nor content, so a caller must first make sure that the whole structure
 * is there. No state is kept between calls.
 */
#include "stream_wire.h"

#include <cstring>

#include "xoq_lendian.h"

namespace testnode {
namespace wire {

namespace {

// Each offset is the sum of the field sizes before it. In the service request, 8 bytes of net_id
// and 32 of tx_cond put srv_uid at 40, its 8 bytes put the token at 48, and the 10-byte token ends
// at 58.
constexpr int kVpnOpOffset = 4;
constexpr int kVpnUsageOffset = 8;
constexpr int kVpnOpDataSizeOffset = 12;
constexpr int kVpnPortOffset = 16;
constexpr int kChannelTypeOffset = 2;
constexpr int kChannelSeqOffset = 4;
constexpr int kChannelSizeOffset = 12;
constexpr int kRequestTxCondOffset = 8;
constexpr int kRequestSrvUidOffset = 40;
constexpr int kRequestTokenOffset = 48;
constexpr int kSuccessSize = 20;
constexpr int kErrorSize = 24;

// The pointer holds only until the array is resized or detached, so it is used at once and not
// kept.
char *bytes(QByteArray &a, int offset)
{
    return a.data() + offset;
}

} // namespace

// The length is passed explicitly, so the array does not depend on a terminating zero.
const QByteArray kFrameSignature("\xa0\x95\x96\xa9\x9e\x5c\xfb\xfa", kFrameSignatureSize);

QByteArray frameHeader(quint32 size, quint8 type)
{
    // May start uninitialized because putFrameHeader() clears all 37 bytes before it sets the
    // fields.
    QByteArray out(kFrameHeaderSize, Qt::Uninitialized);
    putFrameHeader(out.data(), size, type);
    return out;
}

void putFrameHeader(char *at, quint32 size, quint8 type)
{
    memset(at, 0, size_t(kFrameHeaderSize));
    memcpy(at, kFrameSignature.constData(), size_t(kFrameSignatureSize));
    xoq_lendian_put32(at + kFrameSizeOffset, size);
    at[kFrameTypeOffset] = char(type);
}

// The size comes back as stated by the sender and may exceed kMaxFramePayload; the caller has to
// check it before relying on it.
FrameHeader readFrameHeader(const char *at)
{
    FrameHeader h;
    h.size = xoq_lendian_get32(at + kFrameSizeOffset);
    h.type = quint8(at[kFrameTypeOffset]);
    return h;
}

QByteArray channelHeader(const ChannelHeader &header)
{
    QByteArray out(kChannelHeaderSize, '\0');
    out[0] = char(header.id);
    out[kChannelTypeOffset] = char(header.type);
    xoq_lendian_put64(bytes(out, kChannelSeqOffset), header.seqId);
    xoq_lendian_put32(bytes(out, kChannelSizeOffset), header.size);
    return out;
}

ChannelHeader readChannelHeader(const char *at)
{
    ChannelHeader h;
    h.id = quint8(at[0]);
    h.type = quint8(at[kChannelTypeOffset]);
    h.seqId = xoq_lendian_get64(at + kChannelSeqOffset);
    h.size = xoq_lendian_get32(at + kChannelSizeOffset);
    return h;
}

// The header is a copy, so the corrected opDataSize does not reach the caller's own.
QByteArray vpnPacket(VpnHeader header, const QByteArray &opData)
{
    header.opDataSize = quint32(opData.size());
    return vpnHeader(header) + opData;
}

// Unlike vpnPacket(), this leaves header.size as given, so the caller must count both parts: a
// 20-byte VPN header as data with a 100-byte IP packet as tail needs size 120 and makes 136 bytes.
QByteArray channelPacket(ChannelHeader header, const QByteArray &data, const QByteArray &tail)
{
    QByteArray out;
    out.reserve(kChannelHeaderSize + data.size() + tail.size());
    out += channelHeader(header);
    out += data;
    out += tail;
    return out;
}

QByteArray vpnHeader(const VpnHeader &header)
{
    QByteArray out(kVpnHeaderSize, '\0');
    // The cast keeps the bits, so a sockId of -1 is written as 0xFFFFFFFF and readVpnHeader()
    // turns it back into -1.
    xoq_lendian_put32(bytes(out, 0), quint32(header.sockId));
    xoq_lendian_put32(bytes(out, kVpnOpOffset), header.op);
    xoq_lendian_put32(bytes(out, kVpnUsageOffset), header.usageId);
    xoq_lendian_put32(bytes(out, kVpnOpDataSizeOffset), header.opDataSize);
    xoq_lendian_put32(bytes(out, kVpnPortOffset), header.port);
    return out;
}

VpnHeader readVpnHeader(const char *at)
{
    VpnHeader h;
    h.sockId = qint32(xoq_lendian_get32(at));
    h.op = xoq_lendian_get32(at + kVpnOpOffset);
    h.usageId = xoq_lendian_get32(at + kVpnUsageOffset);
    h.opDataSize = xoq_lendian_get32(at + kVpnOpDataSizeOffset);
    h.port = xoq_lendian_get32(at + kVpnPortOffset);
    return h;
}

ServiceRequest readServiceRequest(const char *at)
{
    ServiceRequest r;
    r.netId = xoq_lendian_get64(at);
    // Built with an explicit size, so zero bytes inside the condition are kept, and copied, so the
    // result outlives the buffer.
    r.txCond = QByteArray(at + kRequestTxCondOffset, kTxCondSize);
    r.srvUid = xoq_lendian_get64(at + kRequestSrvUidOffset);
    const QByteArray field(at + kRequestTokenOffset, kTokenFieldSize);
    const int end = field.indexOf('\0');
    // A token that fills all 10 bytes has no zero after it and is taken whole.
    r.token = end < 0 ? field : field.left(end);
    return r;
}

// A 64-character hash gives 20 + 64 + 1 = 85 bytes; without one the notice ends after 20. The
// usage id comes first here but third in serviceError().
QByteArray serviceSuccess(quint32 usageId, quint64 netId, quint64 srvUid, const QByteArray &txHash)
{
    QByteArray out(kSuccessSize, '\0');
    xoq_lendian_put32(bytes(out, 0), usageId);
    xoq_lendian_put64(bytes(out, 4), netId);
    xoq_lendian_put64(bytes(out, 12), srvUid);
    if (!txHash.isEmpty()) {
        out += txHash;
        out += '\0';
    }
    return out;
}

QByteArray serviceError(quint64 netId, quint64 srvUid, quint32 usageId, quint32 code)
{
    QByteArray out(kErrorSize, '\0');
    xoq_lendian_put64(bytes(out, 0), netId);
    xoq_lendian_put64(bytes(out, 8), srvUid);
    xoq_lendian_put32(bytes(out, 16), usageId);
    xoq_lendian_put32(bytes(out, 20), code);
    return out;
}

QByteArray receipt(const ReceiptInfo &info)
{
    // Made in an array of its own size: written in a QByteArray after its first element went in
    // through operator[], GCC took the data for Qt's shared empty array and warned of every store.
    char out[kReceiptHeaderSize] = {};
    out[0] = char(kReceiptItemType);
    // Offsets from here count within the info block; its bytes 12 to 15 are reserved and stay zero
    // from the initialiser.
    char *i = out + kReceiptInfoOffset;
    xoq_lendian_put64(i, info.srvUid);
    xoq_lendian_put32(i + 8, info.unitCode);
    xoq_lendian_put64(i + 16, info.unitCount);
    xoq_lendian_put64(i + 24, info.value);
    // The size counts the whole record and the tail only what follows the 37 bytes, the relation
    // checkSignedReceipt() insists on.
    xoq_lendian_put16(out + kReceiptSizeOffset, quint16(kReceiptHeaderSize));
    xoq_lendian_put16(out + kReceiptTailSizeOffset, 0);
    return QByteArray(out, kReceiptHeaderSize);
}

} // namespace wire
} // namespace testnode
