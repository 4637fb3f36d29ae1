/*
 * Builds, checks and edits stream packets, each a single block with a header of kHdrSize bytes in
 * little-endian fields and the op data behind it. Raw input can be judged by isSoundIncoming()
 * before a packet is made of it. The accessors work on the header in place and check no ranges, so
 * isWhole() is what compares the announced size with the room in the block.
 */
#include "xoq_vpn_packet.h"

#include <cstring>

#include "xoq_bendian.h"
#include "xoq_lendian.h"

namespace Xoq {
namespace Stream {

namespace {

constexpr size_t kIpv4MinHdr = 20;
constexpr size_t kIpv4TotalLengthOffset = 2;
constexpr size_t kIpv6Hdr = 40;
constexpr size_t kIpv6PayloadLengthOffset = 4;

// Packets read from the device carry OpIpFromTunnel, which is not listed here and so is refused as
// input.
bool isTakenFromNode(uint32_t opCode)
{
    switch (opCode) {
    case OpFwdConnected:
    case OpFwdFromClient:
    case OpFwdToClient:
    case OpAddrReply:
    case OpIpToTunnel:
        return true;
    default:
        return false;
    }
}

} // namespace

// The announced length must match exactly, so trailing bytes fail as well as missing ones. An IPv4
// packet starting with 0x45 has a header of 5 * 4 = 20 bytes, and with a total length of 60 it
// passes only if size is 60.
bool isWholeIpPacket(const uint8_t *ip, size_t size)
{
    if (size == 0) {
        return false;
    }
    switch (ip[0] >> 4) {
    case 4: {
        const size_t hdr = size_t(ip[0] & 0x0f) * 4;
        return size >= kIpv4MinHdr && hdr >= kIpv4MinHdr &&
               xoq_bendian_get16(ip + kIpv4TotalLengthOffset) == size && hdr <= size;
    }
    case 6:
        // The size test comes first: below 40 bytes the subtraction would wrap. A payload length
        // of 20 needs a size of 60.
        return size >= kIpv6Hdr &&
               xoq_bendian_get16(ip + kIpv6PayloadLengthOffset) == size - kIpv6Hdr;
    default:
        return false;
    }
}

bool Packet::isSoundIncoming(const uint8_t *data, size_t size)
{
    if (!data || size < kHdrSize) {
        return false;
    }
    const uint32_t opDataSize = xoq_lendian_get32(data + kOpDataSizeOffset);
    const uint32_t opCode = xoq_lendian_get32(data + kOpCodeOffset);
    // size is at least kHdrSize here, so the subtraction cannot wrap. Bytes beyond the announced
    // data are tolerated.
    if (uint64_t(opDataSize) > size - kHdrSize || !isTakenFromNode(opCode)) {
        return false;
    }
    return opCode != OpIpToTunnel || isWholeIpPacket(data + kHdrSize, opDataSize);
}

Packet::Packet(uint32_t opCode, size_t opDataSize)
    : m_block(xoqChDataAlloc(kHdrSize + opDataSize, true)), m_capacity(kHdrSize + opDataSize)
{
    xoq_lendian_put32(m_block.get() + kOpCodeOffset, opCode);
    xoq_lendian_put32(m_block.get() + kOpDataSizeOffset, uint32_t(opDataSize));
}

std::unique_ptr<Packet> Packet::withData(uint32_t opCode, const void *data, size_t size)
{
    XoqChData block = xoqChDataAlloc(kHdrSize + size);
    // The block's header is cleared so that socket id, usage id and port read as 0 until they are
    // set.
    std::memset(block.get(), 0, kHdrSize);
    xoq_lendian_put32(block.get() + kOpCodeOffset, opCode);
    xoq_lendian_put32(block.get() + kOpDataSizeOffset, uint32_t(size));
    // memcpy must not get a null pointer even for zero bytes, so an empty packet may come with
    // null data.
    if (size) {
        std::memcpy(block.get() + kHdrSize, data, size);
    }
    return std::unique_ptr<Packet>(new Packet(std::move(block), kHdrSize + size));
}

// Returns null if the block cannot hold the header and the data it announces; the op code is not
// checked.
std::unique_ptr<Packet> Packet::fromBlock(XoqChData block, size_t size)
{
    if (!block || size < kHdrSize ||
        uint64_t(xoq_lendian_get32(block.get() + kOpDataSizeOffset)) > size - kHdrSize) {
        return nullptr;
    }
    return std::unique_ptr<Packet>(new Packet(std::move(block), size));
}

int32_t Packet::sockId() const
{
    return int32_t(xoq_lendian_get32(m_block.get() + kSockIdOffset));
}

uint32_t Packet::opCode() const
{
    return xoq_lendian_get32(m_block.get() + kOpCodeOffset);
}

uint32_t Packet::usageId() const
{
    return xoq_lendian_get32(m_block.get() + kUsageIdOffset);
}

uint32_t Packet::opDataSize() const
{
    return xoq_lendian_get32(m_block.get() + kOpDataSizeOffset);
}

uint32_t Packet::port() const
{
    return xoq_lendian_get32(m_block.get() + kPortOffset);
}

void Packet::setSockId(int32_t id)
{
    xoq_lendian_put32(m_block.get() + kSockIdOffset, uint32_t(id));
}

void Packet::setUsageId(uint32_t id)
{
    xoq_lendian_put32(m_block.get() + kUsageIdOffset, id);
}

void Packet::setPort(uint32_t port)
{
    xoq_lendian_put32(m_block.get() + kPortOffset, port);
}

// Changes only the header field, not the block: a size beyond the capacity makes isWhole() false,
// and the writer then drops the packet.
void Packet::setOpDataSize(uint32_t size)
{
    xoq_lendian_put32(m_block.get() + kOpDataSizeOffset, size);
}

bool Packet::isWhole() const
{
    return m_block && m_capacity >= kHdrSize && uint64_t(opDataSize()) <= m_capacity - kHdrSize;
}

} // namespace Stream
} // namespace Xoq
