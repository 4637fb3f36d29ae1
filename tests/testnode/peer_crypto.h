#ifndef XOQ_TESTNODE_PEER_CRYPTO_H
#define XOQ_TESTNODE_PEER_CRYPTO_H

#include <functional>
#include <memory>
#include <vector>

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
    // What encrypt() gives for plainSize bytes.
    int encryptedSize(int plainSize) const;
    // False for a ciphertext that is not a whole number of blocks after the IV or that the key
    // refuses; an empty plaintext is a success.
    [[nodiscard]] bool decrypt(const QByteArray &cipher, QByteArray &plain) const;

  private:
    friend class CipherBatch;
    xoq_enc_key *m_key;
};

// Messages to encrypt or decrypt with one key, worked in parts over disjoint ranges that may run
// on several threads at once, and read on the thread that made the batch once all are worked.
class CipherBatch {
  public:
    enum class Way { Encrypt, Decrypt };
    // headroom: bytes left in front of each ciphertext, for a header written there later.
    CipherBatch(const PeerCipher &key, Way way, const QVector<QByteArray> &inputs,
                int headroom = 0);

    int count() const { return m_in.size(); }
    qint64 bytes() const { return m_bytes; }
    // Works messages [begin, end): each part touches only its own, so parts need no lock.
    void work(int begin, int end);
    // Once every message was worked: encrypt()'s ciphertext of each behind its headroom (empty
    // where the key refused), or decrypt()'s plaintext with ok[i] what decrypt() returned.
    QVector<QByteArray> results();
    const QVector<bool> &ok() const { return m_ok; }

  private:
    const PeerCipher &m_key;
    Way m_way;
    QVector<QByteArray> m_in;
    QVector<QByteArray> m_out;
    QVector<bool> m_ok;
    std::vector<size_t> m_written;
    // Taken before any part runs, so no part can make a shared vector detach.
    QByteArray *m_outAt = nullptr;
    bool *m_okAt = nullptr;
    qint64 m_bytes = 0;
    int m_headroom = 0;
};

// Runs work(begin, end) over parts of [0, count) that together cover it, each part on a thread
// of the peer's cipher pool, and returns at once: done() runs once, on the thread that finished
// the last part. bytes is what the whole range weighs: a range too light to pay for a hand-off
// is worked on the caller's thread, done() included, before this returns, unless behind says
// that the caller waits for earlier work on the pool anyway, which this may as well run beside.
void startWork(int count, qint64 bytes, bool behind, std::function<void(int, int)> work,
               std::function<void()> done);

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
