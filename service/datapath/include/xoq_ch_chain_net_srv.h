#ifndef XOQ_CH_CHAIN_NET_SRV_H
#define XOQ_CH_CHAIN_NET_SRV_H

#include <QMetaType>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

#include "xoq_ch_base.h"
#include "xoq_receipt_meter.h"
#include "xoq_enc_key.h"

namespace Chain {
using NetId = uint64_t;
namespace NetSrv {
using Uid = uint64_t;
}
// One receipt record in its wire form, in a block of exactly the size its own size field
// gives. Whoever receives the holder owns it and the record.
struct Receipt {
    XoqChData receipt;
};
} // namespace Chain

namespace Crypto {
struct HashFast {
    std::array<uint8_t, 32> raw{};
};
} // namespace Crypto

Q_DECLARE_METATYPE(Crypto::HashFast)
Q_DECLARE_METATYPE(Chain::Receipt *)

namespace Xoq {
namespace Stream {

enum ChChainNetSrvPacketType : uint8_t {
    PktRequest = 0x01,
    PktReceiptToSign = 0x10,
    PktSignedReceipt = 0x11,
    PktStopped = 0x20,
    PktSuccess = 0xF0,
    PktError = 0xFF,
};

// Wire layouts of the service channel's messages, little-endian.
struct ServiceWire {
    // Service request: u64 net_id, 32-byte tx_cond, u64 srv_uid, 10-byte token.
    static constexpr size_t kRequestSize = 58;
    static constexpr size_t kRequestTxCondOffset = 8;
    static constexpr size_t kRequestSrvUidOffset = 40;
    static constexpr size_t kRequestTokenOffset = 48;
    static constexpr int kTokenMaxChars = 9;
    // Success notice: u32 usage_id, u64 net_id, u64 srv_uid, optional zero-ended text.
    static constexpr size_t kSuccessMinSize = 20;
    static constexpr size_t kSuccessNetIdOffset = 4;
    static constexpr size_t kSuccessSrvUidOffset = 12;
    // Error notice: u64 net_id, u64 srv_uid, u32 usage_id, u32 error code.
    static constexpr size_t kErrorSize = 24;
    static constexpr size_t kErrorSrvUidOffset = 8;
    static constexpr size_t kErrorUsageIdOffset = 16;
    static constexpr size_t kErrorCodeOffset = 20;
};

// The service channel 'R': the service request to the node, the node's notices that the
// service is provided, refused or stopped, and the receipts it asks the client to sign.
// Notices and receipts are taken only while a request of this stream is pending or granted, and
// only for the service uid that was requested; receipts only when they claim no more than the
// client measured (XoqReceiptMeter).
class ChChainNetSrv : public XoqChBase {
    Q_OBJECT
  public:
    ChChainNetSrv(XoqStreamer *streamer, XoqSession *session);

    // The name the service shows for a node's error code; "UNKNOWN" outside the table.
    static QString errorName(uint code);
    // Appends a signature of the record's info made with the node key; false, with the record
    // unchanged, when it cannot be signed.
    [[nodiscard]] static bool signReceipt(Chain::Receipt &receipt, xoq_enc_key_t *nodeKey);

  signals:
    void sigReceiptToSign(Chain::Receipt *receipt);
    void sigProvideSuccess(Chain::NetId a_netId, Chain::NetSrv::Uid a_srvUid, uint a_usageId);
    void sigProvideError(Chain::NetId a_netId, Chain::NetSrv::Uid a_srvUid, uint a_usageId,
                         uint a_errorCode);
    void sigSendTxHash(QString tx);
    void sigNotifyStopped();

  public slots:
    void onPktIn(XoqChannelPacket *a_pkt) override;
    void sendReceipt(Chain::Receipt *receipt);
    void sendRequest(Chain::NetId a_netId, Crypto::HashFast a_txCond, Chain::NetSrv::Uid a_srvUid,
                     QString a_token);
    // Forgets the request: the stream it belongs to is gone. What was measured and signed stays
    // with the server and account, for the next stream to them.
    void forgetRequest();
    // IP bytes the tunnel device carried, either way: what byte receipts are held to.
    void countCarried(qulonglong bytes) { m_meter.countBytes(bytes); }
    // Frames of the node the stream lost on the way: they widen what byte receipts may claim.
    void countLost(qulonglong frames) { m_meter.countLostFrames(frames); }

  private:
    void onReceipt(const uint8_t *data, size_t size);
    void onSuccess(const uint8_t *data, size_t size);
    void onError(const uint8_t *data, size_t size);
    bool isRequestedUid(uint64_t srvUid, const char *what) const;
    // The server and account the session's stream is for: what the meter keeps apart.
    QString useOfSession() const;

    std::optional<uint64_t> m_requestedSrvUid;
    XoqReceiptMeter m_meter;
};

} // namespace Stream
} // namespace Xoq

#endif
