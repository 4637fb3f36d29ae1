/*
 * Decides whether a signed receipt answers one the node sent, through a chain of checks that stops
 * at the first failure and returns its reason as text. The size fields come first, then the sent
 * record is found by its content, and whatever follows that record's length is taken as the
 * signature block. The block's form, its key and finally the signature are checked in that order.
 */
#include "receipt_check.h"

#include "stream_wire.h"
#include "xoq_lendian.h"
#include "xoq_sign.h"

namespace testnode {

namespace {

QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

// The record the signed one grew from: same type and info; nullptr when none was sent.
const QByteArray *original(const QByteArray &signedRecord, const QVector<QByteArray> &sent)
{
    // 1 + 32 = 33 bytes; the two size fields that follow are left out of the comparison because an
    // appended signature changes them.
    const int fixed = wire::kReceiptInfoOffset + wire::kReceiptInfoSize;
    for (const QByteArray &record : sent) {
        // The strict size comparison leaves at least one byte for the signature block. A sent
        // record of 37 bytes has no tail, so its tail comparison is between empty arrays and
        // holds.
        if (record.size() >= wire::kReceiptHeaderSize && signedRecord.size() > record.size() &&
            signedRecord.left(fixed) == record.left(fixed) &&
            signedRecord.mid(wire::kReceiptHeaderSize, record.size() - wire::kReceiptHeaderSize) ==
                record.mid(wire::kReceiptHeaderSize)) {
            return &record;
        }
    }
    return nullptr;
}

} // namespace

QByteArray checkSignedReceipt(const QByteArray &signedRecord, const QVector<QByteArray> &sent,
                              const QByteArray &nodePublicKey)
{
    const int size = signedRecord.size();
    if (size < wire::kReceiptHeaderSize) {
        return "signed receipt of " + number(size) + " bytes, shorter than its header";
    }
    const char *at = signedRecord.constData();
    const int sizeField = xoq_lendian_get16(at + wire::kReceiptSizeOffset);
    const int tailSize = xoq_lendian_get16(at + wire::kReceiptTailSizeOffset);
    // A 37-byte receipt with a 100-byte block must state size 137 and tail 100.
    if (sizeField != size || tailSize != size - wire::kReceiptHeaderSize) {
        return "signed receipt of " + number(size) + " bytes states size " + number(sizeField) +
               " and tail " + number(tailSize);
    }
    const QByteArray *sentRecord = original(signedRecord, sent);
    if (!sentRecord) {
        return "signed receipt matches no receipt that was sent";
    }
    const QByteArray block = signedRecord.mid(sentRecord->size());
    if (xoq_sign_check_size(block.constData(), size_t(block.size())) != 0) {
        return "signature block of " + number(block.size()) + " bytes is not one whole signature";
    }
    if (nodePublicKey.isEmpty()) {
        return "no node key to check the signature with";
    }
    const quint32 keySize = xoq_lendian_get32(block.constData() + 12);
    // The signature is verified with the key inside the block, so without this comparison a valid
    // signature by another key would pass.
    if (block.mid(XOQ_SIGN_HEADER_SIZE, int(keySize)) != nodePublicKey) {
        return "signed with another key than the node key";
    }
    const int verified =
        xoq_sign_verify_sized(block.constData(), size_t(block.size()),
                              at + wire::kReceiptInfoOffset, size_t(wire::kReceiptInfoSize));
    if (verified != 1) {
        return "signature does not verify (" + number(verified) + ")";
    }
    return QByteArray();
}

} // namespace testnode
