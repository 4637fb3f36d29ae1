#ifndef XOQ_STREAM_WIRE_H
#define XOQ_STREAM_WIRE_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Wire layouts of the stream to a VPN node: the 37-byte frame header and the 16-byte channel
// packet header. All fields are little-endian and are read and written byte by byte, so the
// host's layout and alignment never matter.

namespace XoqStreamWire {

constexpr size_t kSignatureSize = 8;
extern const uint8_t kSignature[kSignatureSize];

// Frame header: signature, u32 size at 8, reserved to 20, type at 20, reserved to 37.
constexpr size_t kFrameHdrSize = 37;
constexpr size_t kFrameSizeOffset = 8;
constexpr size_t kFrameTypeOffset = 20;
// The largest payload a received header may announce.
constexpr size_t kMaxRecvPayload = 65535;
// Outgoing frames are built in one area of this size, header included.
constexpr size_t kSendFrameArea = 65535;
constexpr size_t kMaxSendPayload = kSendFrameArea - kFrameHdrSize;

constexpr uint8_t kFrameTypeData = 0x00;
constexpr uint8_t kFrameTypeAliveProbe = 0x11;
constexpr uint8_t kFrameTypeAliveAnswer = 0x12;

// Channel packet header: id at 0, type at 2, u64 seq_id at 4, u32 size at 12.
constexpr size_t kChHdrSize = 16;
constexpr size_t kChIdOffset = 0;
constexpr size_t kChTypeOffset = 2;
constexpr size_t kChSeqOffset = 4;
constexpr size_t kChSizeOffset = 12;
// A channel packet, header included, is built in an area of this size before encryption.
constexpr size_t kChArea = 65535;
constexpr size_t kMaxChData = kChArea - kChHdrSize;

constexpr char kChannelService = 'R';
constexpr char kChannelVpn = 'S';

struct FrameHdr {
    uint32_t size = 0;
    uint8_t type = 0;
};

// Writes a whole 37-byte header: the signature, size, type and zero reserved bytes.
void writeFrameHdr(uint8_t *out, uint32_t size, uint8_t type);
// Reads size and type of the 37 bytes at in (the signature is not checked here).
FrameHdr readFrameHdr(const uint8_t *in);

} // namespace XoqStreamWire

// The header of one channel packet in host form.
struct XoqChannelPacketHdr {
    uint8_t id = 0;
    uint8_t type = 0;
    uint64_t seq_id = 0;
    uint32_t size = 0;

    void writeTo(uint8_t *out) const;
    static XoqChannelPacketHdr readFrom(const uint8_t *in);
};

// Channel packet data travels between the channels and the streamer as plain heap blocks (the
// signals carry void*), so they are malloc blocks, held by this owner wherever code keeps one.
struct XoqFreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
using XoqChData = std::unique_ptr<uint8_t, XoqFreeDeleter>;

// A block of size bytes (at least one), zero-filled when asked; aborts when memory runs out.
XoqChData xoqChDataAlloc(size_t size, bool zeroed = false);
// A block holding a copy of size bytes at from.
XoqChData xoqChDataCopy(const void *from, size_t size);

// One incoming channel packet: its header and its data (size bytes and one zero byte). The
// streamer owns it while the channels look at it; a channel that keeps the data moves it out.
struct XoqChannelPacket {
    std::unique_ptr<XoqChannelPacketHdr> hdr;
    XoqChData data;
};

enum class XoqChReadResult {
    Ok,
    Short,    // fewer bytes than a channel packet header
    SizeLies, // the header's size is more than the bytes behind it
};

// Reads one decrypted channel packet of n bytes: its header, and as many data bytes as the
// header's size says, copied with one zero byte behind them. out is set only for Ok.
XoqChReadResult xoqChannelPacketRead(const uint8_t *plain, size_t n,
                                     std::unique_ptr<XoqChannelPacket> &out);

#endif
