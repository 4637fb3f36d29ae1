// A decrypted channel packet from a node on arbitrary bytes: the packet reader, then both
// channels as the streamer hands it to them, the VPN channel over its in-memory tunnel.
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "xoq_ch_chain_net_srv.h"
#include "xoq_ch_chain_net_srv_vpn.h"
#include "xoq_stream_wire.h"
#include "xoq_tun_queue.h"

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qInstallMessageHandler(quiet);
    static Xoq::Stream::ChChainNetSrv service(nullptr, nullptr);
    static Xoq::Stream::ChChainNetSrvVpn vpn(nullptr, nullptr, std::make_unique<XoqTunQueue>());
    static bool once = [] {
        service.sendRequest(0x1234, Crypto::HashFast(), 1, "token");
        QObject::connect(&service, &Xoq::Stream::ChChainNetSrv::sigReceiptToSign,
                         [](Chain::Receipt *r) { delete r; });
        return true;
    }();
    (void)once;
    std::unique_ptr<XoqChannelPacket> pkt;
    if (xoqChannelPacketRead(data, size, pkt) != XoqChReadResult::Ok) {
        return 0;
    }
    if (pkt->hdr->size + XoqStreamWire::kChHdrSize > size || pkt->data.get()[pkt->hdr->size] != 0) {
        __builtin_trap();
    }
    service.onPktIn(pkt.get());
    vpn.onPktIn(pkt.get());
    static_cast<XoqTunQueue *>(vpn.tun())->takeWritten();
    return 0;
}
