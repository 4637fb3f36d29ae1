/*
 * Writes and reads the stream's two headers, that of the frame and that of the channel packet
 * inside its payload, and turns a decrypted payload into a packet that owns its data. The header
 * readers check neither length nor signature, so a caller must first know that enough bytes are
 * there.
 */
#include "xoq_stream_wire.h"

#include <cstdio>
#include <cstring>

#include "xoq_lendian.h"

namespace XoqStreamWire {

const uint8_t kSignature[kSignatureSize] = {0xa0, 0x95, 0x96, 0xa9, 0x9e, 0x5c, 0xfb, 0xfa};

void writeFrameHdr(uint8_t *out, uint32_t size, uint8_t type)
{
    // Cleared first, so header bytes that no field covers do not carry what the buffer held
    // before.
    std::memset(out, 0, kFrameHdrSize);
    std::memcpy(out, kSignature, kSignatureSize);
    xoq_lendian_put32(out + kFrameSizeOffset, size);
    out[kFrameTypeOffset] = type;
}

FrameHdr readFrameHdr(const uint8_t *in)
{
    FrameHdr hdr;
    hdr.size = xoq_lendian_get32(in + kFrameSizeOffset);
    hdr.type = in[kFrameTypeOffset];
    return hdr;
}

} // namespace XoqStreamWire

void XoqChannelPacketHdr::writeTo(uint8_t *out) const
{
    using namespace XoqStreamWire;
    std::memset(out, 0, kChHdrSize);
    out[kChIdOffset] = id;
    out[kChTypeOffset] = type;
    xoq_lendian_put64(out + kChSeqOffset, seq_id);
    xoq_lendian_put32(out + kChSizeOffset, size);
}

XoqChannelPacketHdr XoqChannelPacketHdr::readFrom(const uint8_t *in)
{
    using namespace XoqStreamWire;
    XoqChannelPacketHdr hdr;
    hdr.id = in[kChIdOffset];
    hdr.type = in[kChTypeOffset];
    hdr.seq_id = xoq_lendian_get64(in + kChSeqOffset);
    hdr.size = xoq_lendian_get32(in + kChSizeOffset);
    return hdr;
}

XoqChData xoqChDataAlloc(size_t size, bool zeroed)
{
    // malloc may return null for size 0, which would look like running out of memory.
    const size_t n = size ? size : 1;
    void *p = zeroed ? std::calloc(n, 1) : std::malloc(n);
    // Ends the process instead of returning null, so callers use the result without a check.
    if (!p) {
        std::fputs("out of memory for a channel packet\n", stderr);
        std::abort();
    }
    return XoqChData(static_cast<uint8_t *>(p));
}

XoqChData xoqChDataCopy(const void *from, size_t size)
{
    XoqChData data = xoqChDataAlloc(size);
    if (size) {
        std::memcpy(data.get(), from, size);
    }
    return data;
}

XoqChReadResult xoqChannelPacketRead(const uint8_t *plain, size_t n,
                                     std::unique_ptr<XoqChannelPacket> &out)
{
    using namespace XoqStreamWire;
    // A bare header is a whole packet: a notice without data.
    if (n < kChHdrSize) {
        return XoqChReadResult::Short;
    }
    auto hdr = std::make_unique<XoqChannelPacketHdr>(XoqChannelPacketHdr::readFrom(plain));
    // The subtraction cannot wrap, as shorter input was turned away above. Bytes beyond the stated
    // size are tolerated and left out of the packet.
    if (hdr->size > n - kChHdrSize) {
        return XoqChReadResult::SizeLies;
    }
    auto pkt = std::make_unique<XoqChannelPacket>();
    // The extra byte is set to zero below, so data read as a string ends inside its buffer;
    // hdr->size does not count it.
    pkt->data = xoqChDataAlloc(size_t(hdr->size) + 1);
    std::memcpy(pkt->data.get(), plain + kChHdrSize, hdr->size);
    pkt->data.get()[hdr->size] = 0;
    pkt->hdr = std::move(hdr);
    // Set only on success; after Short or SizeLies the caller's pointer is as it was.
    out = std::move(pkt);
    return XoqChReadResult::Ok;
}
