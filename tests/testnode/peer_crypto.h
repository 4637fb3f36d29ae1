#ifndef XOQ_TESTNODE_PEER_CRYPTO_H
#define XOQ_TESTNODE_PEER_CRYPTO_H

#include <memory>

#include <QByteArray>
#include <QVector>

struct xoq_enc_key;

namespace testnode {

// A BF_CBC key of the platform library: the session key of one key exchange (from the shared
// secret and the key id) or a key made from bytes alone (the stream key, a deliberately wrong key).
class PeerCipher {
  public:
    // The key from kex followed by seed; invalid() when the library refused.
    PeerCipher(const QByteArray &kex, const QByteArray &seed);
    ~PeerCipher();
    PeerCipher(const PeerCipher &) = delete;
    PeerCipher &operator=(const PeerCipher &) = delete;

    bool valid() const;
    QByteArray encrypt(const QByteArray &plain) const;
    // The ciphertexts of several plaintexts, each as encrypt() gives it, with the chains of
    // several messages run side by side; an empty one where the key refused.
    QVector<QByteArray> encryptMany(const QVector<QByteArray> &plains) const;
    // What encrypt() gives for plainSize bytes.
    int encryptedSize(int plainSize) const;
    // False for a ciphertext that is not a whole number of blocks after the IV or that the key
    // refuses; an empty plaintext is a success.
    [[nodiscard]] bool decrypt(const QByteArray &cipher, QByteArray &plain) const;

  private:
    xoq_enc_key *m_key;
};

// The responder's side of one MSRLN exchange.
struct BobAnswer {
    QByteArray message; // 2048 bytes for the client
    QByteArray secret;  // the 32-byte shared secret
};

// Answers the client's 1824-byte message; false when the library refuses it.
[[nodiscard]] bool msrlnAnswer(const QByteArray &aliceMessage, BobAnswer &out);

// n characters of "A-Za-z0-9" from the platform's random source.
QByteArray randomText(int n);

// n random bytes.
QByteArray randomBytes(int n);

} // namespace testnode

#endif
