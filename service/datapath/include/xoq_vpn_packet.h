#ifndef XOQ_VPN_PACKET_H
#define XOQ_VPN_PACKET_H

#include <QMetaType>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "xoq_stream_wire.h"

namespace Xoq {
namespace Stream {

// Operation codes of the VPN channel's packets.
enum ChChainNetSrvVpnOpCode : uint32_t {
    OpFwdConnected = 0xAA,  // client to node: a new forwarded connection
    OpFwdClosed = 0xAB,     // client to node: a forwarded connection closed
    OpFwdFromClient = 0xAC, // client to node: data of a forwarded local connection
    OpFwdToClient = 0xAD,   // node to client: data for a forwarded local connection
    OpReservedB0 = 0xB0,    // accepted on the way out, never built
    OpReservedB1 = 0xB1,    // accepted on the way out, never built
    OpAddrRequest = 0xB2,   // client to node: tunnel address request
    OpAddrReply = 0xB3,     // node to client: tunnel address and gateway
    OpIpFromTunnel = 0xBC,  // client to node: an IP packet; without data the keep-alive probe
    OpIpToTunnel = 0xBD,    // node to client: an IP packet for the tunnel
};

// One VPN packet in its wire form, held in one malloc block: a 20-byte little-endian header
// (i32 sock_id, u32 op_code, u32 usage_id, u32 op_data_size, u32 port) and op_data_size bytes
// of operation data. The block goes on as channel packet data without a copy. The packet also
// knows how many bytes its block really holds, so a header whose op_data_size lies can be caught
// before anything reads past the block.
class Packet {
  public:
    static constexpr size_t kHdrSize = 20;
    static constexpr size_t kSockIdOffset = 0;
    static constexpr size_t kOpCodeOffset = 4;
    static constexpr size_t kUsageIdOffset = 8;
    static constexpr size_t kOpDataSizeOffset = 12;
    static constexpr size_t kPortOffset = 16;

    // A packet of the op code with opDataSize bytes of zeroed op data.
    Packet(uint32_t opCode, size_t opDataSize);
    // A packet with a copy of the IP bytes as op data.
    static std::unique_ptr<Packet> withData(uint32_t opCode, const void *data, size_t size);
    // Takes over a block of size bytes when it holds a whole packet (its header and the op
    // data its header announces); null otherwise, and the block is freed.
    static std::unique_ptr<Packet> fromBlock(XoqChData block, size_t size);

    int32_t sockId() const;
    uint32_t opCode() const;
    uint32_t usageId() const;
    uint32_t opDataSize() const;
    uint32_t port() const;
    void setSockId(int32_t id);
    void setUsageId(uint32_t id);
    void setPort(uint32_t port);
    // Rewrites the recorded op data size; the block is not resized.
    void setOpDataSize(uint32_t size);

    // The bytes the block holds, header included.
    size_t capacity() const { return m_capacity; }
    // True when the header and the op data it announces lie within the block.
    bool isWhole() const;
    // True when the size bytes at data can be a packet from the node: a whole VPN packet of an
    // op code this side takes, and for an IP packet op data that is one whole IP packet. A
    // frame garbled on the path fails this almost always, even where its cipher did not notice.
    static bool isSoundIncoming(const uint8_t *data, size_t size);

    uint8_t *opData() { return m_block.get() + kHdrSize; }
    const uint8_t *opData() const { return m_block.get() + kHdrSize; }
    const uint8_t *bytes() const { return m_block.get(); }
    // The wire size: header and op data.
    size_t size() const { return kHdrSize + opDataSize(); }
    // Hands the block over; the packet is empty afterwards and must only be destroyed.
    XoqChData release() { return std::move(m_block); }

  private:
    Packet(XoqChData block, size_t capacity) : m_block(std::move(block)), m_capacity(capacity) {}
    XoqChData m_block;
    size_t m_capacity;
};

// True when the size bytes at ip are exactly one IP packet as its own header tells it: IPv4 with
// a header of at least 20 bytes within a total length of size, or IPv6 with its 40-byte header
// and a payload length of the rest.
bool isWholeIpPacket(const uint8_t *ip, size_t size);

} // namespace Stream
} // namespace Xoq

Q_DECLARE_METATYPE(Xoq::Stream::Packet *)

#endif
