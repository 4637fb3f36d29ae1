#ifndef XOQ_TESTS_CHANNEL_FIXTURE_H
#define XOQ_TESTS_CHANNEL_FIXTURE_H

// Feeding a channel hand-made incoming packets and catching what it sends.
#include <QByteArray>
#include <QObject>

#include <cstring>
#include <memory>
#include <vector>

#include "wire_fixture.h"
#include "xoq_ch_base.h"

struct SentPacket {
    XoqChannelPacketHdr hdr;
    QByteArray data;
};

// Takes over every packet the channel emits, as the streamer would.
class SentPackets {
  public:
    explicit SentPackets(XoqChBase *ch)
    {
        QObject::connect(ch,
                         qOverload<XoqChannelPacketHdr *, void *, uint64_t *>(&XoqChBase::pktChOut),
                         [this](XoqChannelPacketHdr *hdr, void *data, uint64_t *) {
                             std::unique_ptr<XoqChannelPacketHdr> h(hdr);
                             XoqChData d(static_cast<uint8_t *>(data));
                             list.push_back({*h, QByteArray(reinterpret_cast<const char *>(d.get()),
                                                            int(h->size))});
                         });
    }
    std::vector<SentPacket> list;
};

// An incoming packet as the streamer makes one: the data and one zero byte behind it.
inline std::unique_ptr<XoqChannelPacket> incoming(char id, uint8_t type, const QByteArray &data)
{
    auto pkt = std::make_unique<XoqChannelPacket>();
    pkt->hdr = std::make_unique<XoqChannelPacketHdr>();
    pkt->hdr->id = uint8_t(id);
    pkt->hdr->type = type;
    pkt->hdr->size = uint32_t(data.size());
    pkt->data = xoqChDataAlloc(size_t(data.size()) + 1, true);
    std::memcpy(pkt->data.get(), data.constData(), size_t(data.size()));
    return pkt;
}

inline std::unique_ptr<XoqChannelPacket> incoming(char id, uint8_t type, const wire::Bytes &data)
{
    return incoming(id, type, data.qba());
}

#endif
