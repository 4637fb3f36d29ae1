/*
 * Client side of the service channel: asks a node for a service, checks what comes back and
 * handles the receipts the node wants signed. sendRequest notes the service's uid and starts the
 * meter, and receipts and success notices are passed on only when they carry that uid. A receipt
 * must also pass the meter before it goes out as sigReceiptToSign; signReceipt and sendReceipt are
 * its way back to the node. When the stream closes, forgetRequest drops the uid and ends the
 * meter's connection, so a new stream needs a new request first.
 */
#include "xoq_ch_chain_net_srv.h"

#include <QDebug>

#include <cstring>

#include "xoq_chain_datum_tx_receipt.h"
#include "xoq_lendian.h"
#include "xoq_session.h"
#include "xoq_streamer.h"

namespace Xoq {
namespace Stream {

ChChainNetSrv::ChChainNetSrv(XoqStreamer *streamer, XoqSession *session)
    : XoqChBase(XoqStreamWire::kChannelService, streamer, session)
{
    // Queued signals can carry these types between threads only once Qt knows them, and the quoted
    // names must match the spelling in the signal signatures.
    qRegisterMetaType<Chain::NetId>("Chain::NetId");
    qRegisterMetaType<Chain::NetSrv::Uid>("Chain::NetSrv::Uid");
    qRegisterMetaType<Crypto::HashFast>();
    qRegisterMetaType<Chain::Receipt *>();
    if (streamer) {
        connect(streamer, &XoqStreamer::streamClosed, this, &ChChainNetSrv::forgetRequest);
    }
}

QString ChChainNetSrv::errorName(uint code)
{
    switch (code) {
    case 0x000:
        return QStringLiteral("UNDEFINED");
    case 0x100:
        return QStringLiteral("SERVICE_NOT_FOUND");
    case 0x200:
        return QStringLiteral("NETWORK_NOT_FOUND");
    case 0x201:
        return QStringLiteral("NETWORK_NO_LEDGER");
    case 0x300:
        return QStringLiteral("USAGE_CANT_ADD");
    case 0x400:
        return QStringLiteral("TX_COND_NOT_FOUND");
    case 0x401:
        return QStringLiteral("TX_COND_NO_COND_OUT");
    case 0x402:
        return QStringLiteral("TX_COND_NOT_ENOUGH");
    case 0x403:
        return QStringLiteral("TX_COND_NOT_ACCEPT_TOKEN");
    case 0x404:
        return QStringLiteral("TX_COND_WRONG_SRV_UID");
    case 0x405:
        return QStringLiteral("TX_COND_WRONG_SIZE");
    case 0x500:
        return QStringLiteral("RECEIPT_CANT_FIND");
    case 0x501:
        return QStringLiteral("RECEIPT_NO_SIGN");
    case 0x502:
        return QStringLiteral("RECEIPT_WRONG_PKEY_HASH");
    case 0x600:
        return QStringLiteral("PRICE_NOT_FOUND");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

void ChChainNetSrv::sendRequest(Chain::NetId a_netId, Crypto::HashFast a_txCond,
                                Chain::NetSrv::Uid a_srvUid, QString a_token)
{
    XoqChData req = xoqChDataAlloc(ServiceWire::kRequestSize, true);
    xoq_lendian_put64(req.get(), a_netId);
    std::memcpy(req.get() + ServiceWire::kRequestTxCondOffset, a_txCond.raw.data(),
                a_txCond.raw.size());
    xoq_lendian_put64(req.get() + ServiceWire::kRequestSrvUidOffset, a_srvUid);
    // Cut before the conversion: Latin-1 gives one byte per character, so the copy below stays
    // within kTokenMaxChars bytes.
    const QByteArray token = a_token.left(ServiceWire::kTokenMaxChars).toLatin1();
    std::memcpy(req.get() + ServiceWire::kRequestTokenOffset, token.constData(),
                size_t(token.size()));
    qDebug() << "2791: Service req: net_id = " << a_netId << "tx_cond = "
             << QByteArray(reinterpret_cast<const char *>(a_txCond.raw.data()),
                           int(a_txCond.raw.size()))
                    .toHex();
    // Noted before the packet goes out, so that even an answer handled during the emit finds the
    // uid and a running meter.
    m_requestedSrvUid = a_srvUid;
    m_meter.beginConnection(useOfSession());
    emitPacket(uchar(m_channelId), PktRequest, std::move(req), ServiceWire::kRequestSize);
    qInfo().noquote() << "Sent request for service "
                      << QString::asprintf("0x%016llX", static_cast<unsigned long long>(a_srvUid));
}

void ChChainNetSrv::sendReceipt(Chain::Receipt *receipt)
{
    // The receipt is owned here from now on and freed on return; its record moves into the packet
    // without a copy.
    std::unique_ptr<Chain::Receipt> holder(receipt);
    XoqChData record = holder ? std::move(holder->receipt) : XoqChData();
    // The length sent is the record's own 16-bit size field, read while the record is still held;
    // without a record it is 0.
    const uint32_t size =
        record ? xoq_lendian_get16(record.get() + XOQ_CHAIN_RECEIPT_SIZE_OFFSET) : 0;
    emitPacket(uchar(m_channelId), PktSignedReceipt, std::move(record), size);
}

void ChChainNetSrv::onPktIn(XoqChannelPacket *a_pkt)
{
    // The packet is not taken over: its data stays with a_pkt, and the handlers read it through a
    // pointer that may be null, which each of them checks first.
    if (!a_pkt || !a_pkt->hdr || a_pkt->hdr->id == uint8_t(XoqStreamWire::kChannelVpn)) {
        return;
    }
    const uint8_t *data = a_pkt->data.get();
    const size_t size = a_pkt->hdr->size;
    switch (a_pkt->hdr->type) {
    case PktRequest:
        qWarning() << "We don't serve any service so nothing todo with REQUEST. TODO: add "
                      "service provide for this realization as well";
        break;
    case PktReceiptToSign:
        onReceipt(data, size);
        break;
    case PktSignedReceipt:
        qWarning() << "We don't serve any service so nothing todo with SIG_RESPONSE. TODO: add "
                      "service provide for this realization as well";
        break;
    case PktStopped:
        emit sigNotifyStopped();
        break;
    case PktSuccess:
        onSuccess(data, size);
        break;
    case PktError:
        onError(data, size);
        break;
    default:
        break;
    }
}

// From here isRequestedUid refuses everything until the next sendRequest, so a late receipt of the
// old stream is not passed on for signing.
void ChChainNetSrv::forgetRequest()
{
    m_requestedSrvUid.reset();
    m_meter.endConnection();
}

QString ChChainNetSrv::useOfSession() const
{
    if (!m_session) {
        return QString();
    }
    return QStringLiteral("%1\n%2:%3")
        .arg(m_session->user(), m_session->upstreamAddress())
        .arg(m_session->upstreamPort());
}

bool ChChainNetSrv::isRequestedUid(uint64_t srvUid, const char *what) const
{
    if (!m_requestedSrvUid) {
        qWarning() << what << "without a service request on this stream, dropped";
        return false;
    }
    if (*m_requestedSrvUid != srvUid) {
        qWarning().noquote() << what << "for service"
                             << QString::asprintf("0x%016llX",
                                                  static_cast<unsigned long long>(srvUid))
                             << "that was not requested, dropped";
        return false;
    }
    return true;
}

// Only a record whose own sizes agree with the bytes that came is passed on: signing appends
// behind the tail its header announces, and sending reads as far as its size field says.
void ChChainNetSrv::onReceipt(const uint8_t *data, size_t size)
{
    if (!data) {
        qWarning() << "Packet with receipt has NULL data";
        return;
    }
    // Must come first: the fixed-offset reads below rely on the record being whole.
    if (xoq_chain_datum_tx_receipt_check(data, size) != 0) {
        qWarning() << "Packet with receipt has wrong data size " << size;
        return;
    }
    if (!isRequestedUid(xoq_lendian_get64(data + XOQ_CHAIN_RECEIPT_INFO_OFFSET +
                                          XOQ_CHAIN_RECEIPT_INFO_SRV_UID),
                        "Receipt")) {
        return;
    }
    const uint8_t *info = data + XOQ_CHAIN_RECEIPT_INFO_OFFSET;
    // The meter weighs the unit, the count and the value asked; an empty answer is its consent,
    // any text is the reason for the refusal.
    const QString refusal =
        m_meter.refusal(xoq_lendian_get32(info + XOQ_CHAIN_RECEIPT_INFO_UNIT_CODE),
                        xoq_lendian_get64(info + XOQ_CHAIN_RECEIPT_INFO_UNIT_COUNT),
                        xoq_lendian_get64(info + XOQ_CHAIN_RECEIPT_INFO_VALUE));
    if (!refusal.isEmpty()) {
        qWarning().noquote() << "Receipt not signed, dropped:" << refusal;
        return;
    }
    auto receipt = std::make_unique<Chain::Receipt>();
    receipt->receipt.reset(
        reinterpret_cast<uint8_t *>(xoq_chain_datum_tx_receipt_from_bytes(data, size)));
    if (!receipt->receipt) {
        return;
    }
    // The raw pointer belongs to the receiver, who can pass it to sendReceipt, which frees it.
    emit sigReceiptToSign(receipt.release());
}

bool ChChainNetSrv::signReceipt(Chain::Receipt &receipt, xoq_enc_key_t *nodeKey)
{
    if (!receipt.receipt) {
        return false;
    }
    // Signing gets the address of the pointer so that it can put another block in its place.
    // Ownership is therefore given up before the call and taken back afterwards with whatever
    // pointer it left, even when it returns 0.
    auto *record = reinterpret_cast<xoq_chain_datum_tx_receipt_t *>(receipt.receipt.release());
    const size_t size = xoq_chain_datum_tx_receipt_sign(
        &record, xoq_chain_datum_tx_receipt_get_size(record), nodeKey);
    receipt.receipt.reset(reinterpret_cast<uint8_t *>(record));
    return size != 0;
}

// Reads three little-endian numbers, usage id, network id and service uid, then an optional
// transaction hash as text from kSuccessMinSize to the end. The success signal goes out before the
// one for the hash.
void ChChainNetSrv::onSuccess(const uint8_t *data, size_t size)
{
    if (!data || size < ServiceWire::kSuccessMinSize) {
        qWarning() << "Wrong error packet data size, expected to be at least "
                   << ServiceWire::kSuccessMinSize;
        return;
    }
    const uint32_t usageId = xoq_lendian_get32(data);
    const uint64_t netId = xoq_lendian_get64(data + ServiceWire::kSuccessNetIdOffset);
    const uint64_t srvUid = xoq_lendian_get64(data + ServiceWire::kSuccessSrvUidOffset);
    if (!isRequestedUid(srvUid, "Service success notice")) {
        return;
    }
    emit sigProvideSuccess(netId, srvUid, usageId);
    const char *text = reinterpret_cast<const char *>(data + ServiceWire::kSuccessMinSize);
    // The text need not end in a zero byte, so the search stops at the packet's end; with no text
    // the bound is 0.
    const size_t textSize = strnlen(text, size - ServiceWire::kSuccessMinSize);
    if (textSize > 1) {
        emit sigSendTxHash(QString::fromLatin1(text, int(textSize)));
    } else {
        qDebug() << "No cashback";
    }
}

void ChChainNetSrv::onError(const uint8_t *data, size_t size)
{
    if (!data || size != ServiceWire::kErrorSize) {
        qWarning() << "Wrong error packet data size, expected to be " << ServiceWire::kErrorSize;
        return;
    }
    emit sigProvideError(xoq_lendian_get64(data),
                         xoq_lendian_get64(data + ServiceWire::kErrorSrvUidOffset),
                         xoq_lendian_get32(data + ServiceWire::kErrorUsageIdOffset),
                         xoq_lendian_get32(data + ServiceWire::kErrorCodeOffset));
}

} // namespace Stream
} // namespace Xoq
