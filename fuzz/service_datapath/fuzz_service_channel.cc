// The service channel's notices and receipts on arbitrary bytes: the first byte is the packet
// type, the rest its data, after a request for service uid 1 was sent.
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "xoq_ch_chain_net_srv.h"

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qInstallMessageHandler(quiet);
    if (size == 0) {
        return 0;
    }
    static const uint8_t types[] = {0x01, 0x10, 0x11, 0x20, 0xF0, 0xFF};
    Xoq::Stream::ChChainNetSrv ch(nullptr, nullptr);
    ch.sendRequest(0x1234, Crypto::HashFast(), 1, "token");
    QObject::connect(&ch, &Xoq::Stream::ChChainNetSrv::sigReceiptToSign, [size](Chain::Receipt *r) {
        std::unique_ptr<Chain::Receipt> owned(r);
        // A record passed on must be exactly as long as it says.
        const size_t recordSize = size_t(r->receipt.get()[33]) | size_t(r->receipt.get()[34]) << 8;
        if (recordSize + 1 != size) {
            __builtin_trap();
        }
    });
    XoqChannelPacket pkt;
    pkt.hdr = std::make_unique<XoqChannelPacketHdr>();
    pkt.hdr->id = 'R';
    pkt.hdr->type = data[0] < 0xC0 ? types[data[0] % sizeof types] : data[0];
    pkt.hdr->size = uint32_t(size - 1);
    pkt.data = xoqChDataAlloc(size);
    std::memcpy(pkt.data.get(), data + 1, size - 1);
    pkt.data.get()[size - 1] = 0;
    ch.onPktIn(&pkt);
    return 0;
}
