#ifndef XOQ_TESTNODE_RECEIPT_CHECK_H
#define XOQ_TESTNODE_RECEIPT_CHECK_H

#include <QByteArray>
#include <QVector>

namespace testnode {

// Checks a receipt the client returned signed against the receipts the node sent. The record
// must be one of those, unchanged in its first 33 bytes, with its size fields grown by exactly one
// signature block appended after the original tail, and that block must carry the node key the
// node was told about (its serialised public key, as the service's "pkey.key" holds it) and
// verify over the 32 info bytes. Returns an empty text when all holds, else why not.
QByteArray checkSignedReceipt(const QByteArray &signedRecord, const QVector<QByteArray> &sent,
                              const QByteArray &nodePublicKey);

} // namespace testnode

#endif
