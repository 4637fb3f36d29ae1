#ifndef XOQ_TESTNODE_PEER_CRYPTO_H
#define XOQ_TESTNODE_PEER_CRYPTO_H

#include <functional>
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
    // several messages run side by side, and on several threads when there is enough of them;
    // an empty one where the key refused.
    QVector<QByteArray> encryptMany(const QVector<QByteArray> &plains) const;
    // What encrypt() gives for plainSize bytes.
    int encryptedSize(int plainSize) const;
    // False for a ciphertext that is not a whole number of blocks after the IV or that the key
    // refuses; an empty plaintext is a success.
    [[nodiscard]] bool decrypt(const QByteArray &cipher, QByteArray &plain) const;
    // decrypt() of each ciphertext, on several threads when there is enough of them: ok[i]
    // says what decrypt() would have returned for ciphers[i].
    void decryptMany(const QVector<QByteArray> &ciphers, QVector<QByteArray> &plains,
                     QVector<bool> &ok) const;

  private:
    xoq_enc_key *m_key;
};

// Runs work(begin, end) over parts of [0, count) that together cover it, each part on a thread
// of the peer's cipher pool (the caller's own among them), and returns when all are done. bytes
// is what the whole range weighs: a range too light to pay for the threads' hand-offs runs on
// the caller's thread alone.
void splitWork(int count, qint64 bytes, const std::function<void(int, int)> &work);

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
