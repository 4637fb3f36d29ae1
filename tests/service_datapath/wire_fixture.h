#ifndef XOQ_TESTS_WIRE_FIXTURE_H
#define XOQ_TESTS_WIRE_FIXTURE_H

// Byte fixtures of the stream's wire formats, written field by field from the layout tables so
// that the production encoders are checked against something they did not make.
#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

namespace wire {

class Bytes {
  public:
    Bytes &u8(uint8_t v)
    {
        m_b.push_back(v);
        return *this;
    }
    Bytes &le16(uint16_t v) { return le(v, 2); }
    Bytes &le32(uint32_t v) { return le(v, 4); }
    Bytes &le64(uint64_t v) { return le(v, 8); }
    Bytes &zeros(size_t n)
    {
        m_b.insert(m_b.end(), n, 0);
        return *this;
    }
    Bytes &fill(size_t n, uint8_t v)
    {
        m_b.insert(m_b.end(), n, v);
        return *this;
    }
    Bytes &raw(const std::vector<uint8_t> &v)
    {
        m_b.insert(m_b.end(), v.begin(), v.end());
        return *this;
    }
    Bytes &raw(const QByteArray &v)
    {
        m_b.insert(m_b.end(), v.begin(), v.end());
        return *this;
    }
    Bytes &text(const std::string &s)
    {
        m_b.insert(m_b.end(), s.begin(), s.end());
        return *this;
    }
    std::vector<uint8_t> vec() const { return m_b; }
    QByteArray qba() const
    {
        return QByteArray(reinterpret_cast<const char *>(m_b.data()), int(m_b.size()));
    }
    size_t size() const { return m_b.size(); }

  private:
    Bytes &le(uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i) {
            m_b.push_back(uint8_t(v >> (8 * i)));
        }
        return *this;
    }
    std::vector<uint8_t> m_b;
};

inline const std::vector<uint8_t> kSignature = {0xa0, 0x95, 0x96, 0xa9, 0x9e, 0x5c, 0xfb, 0xfa};

// A frame header: signature, u32 size, 8 reserved, type, 16 reserved.
inline Bytes frameHdr(uint32_t size, uint8_t type)
{
    return Bytes().raw(kSignature).le32(size).zeros(8).u8(type).zeros(16);
}

inline Bytes frame(const QByteArray &payload, uint8_t type = 0)
{
    return frameHdr(uint32_t(payload.size()), type).raw(payload);
}

inline Bytes keepAliveAnswer()
{
    return frameHdr(0, 0x12);
}

// A channel packet: id, 0, type, 0, u64 seq_id, u32 size, then the data.
inline Bytes chPacket(char id, uint8_t type, uint64_t seq, const QByteArray &data,
                      int64_t sizeField = -1)
{
    return Bytes()
        .u8(uint8_t(id))
        .u8(0)
        .u8(type)
        .u8(0)
        .le64(seq)
        .le32(uint32_t(sizeField < 0 ? data.size() : sizeField))
        .raw(data);
}

// A VPN packet: i32 sock_id, u32 op_code, u32 usage_id, u32 op_data_size, u32 port, op data.
inline Bytes vpnPacket(uint32_t op, const QByteArray &opData, int64_t opSizeField = -1,
                       int32_t sockId = 0, uint32_t usageId = 0)
{
    return Bytes()
        .le32(uint32_t(sockId))
        .le32(op)
        .le32(usageId)
        .le32(uint32_t(opSizeField < 0 ? opData.size() : opSizeField))
        .le32(0)
        .raw(opData);
}

} // namespace wire

#endif
