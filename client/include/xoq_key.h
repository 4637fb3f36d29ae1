#ifndef XOQ_KEY_H
#define XOQ_KEY_H

#include <QByteArray>
#include <QString>

#include <cstddef>

struct xoq_enc_key;
typedef struct xoq_enc_key xoq_enc_key_t;
struct xoq_enc_job;
typedef struct xoq_enc_job xoq_enc_job_t;

// A key that encodes and decodes byte arrays.
class XoqKeyAbstract {
  public:
    virtual ~XoqKeyAbstract() = default;
    // Encrypts in into out; out is left unchanged when there is no key, empty on failure.
    virtual void encode(const QByteArray &in, QByteArray &out) = 0;
    // Decrypts in into out; out is left unchanged when there is no key, empty on failure.
    virtual void decode(const QByteArray &in, QByteArray &out) = 0;
    virtual int reserved() { return 0; }
};

// A key over one key object of the platform library, owned by this object alone: a copy holds
// its own duplicate. A key whose generation failed holds none and refuses every operation.
class XoqKey : public XoqKeyAbstract {
  public:
    // The key of the type made from key-exchange bytes and a seed (key size 32).
    XoqKey(int type, const QByteArray &kex, const QByteArray &seed);
    XoqKey(int type, const void *kex, size_t kexSize, const QByteArray &seed);
    // The key of the type made from the UTF-8 bytes of a text, no seed.
    XoqKey(int type, const QString &text);
    // A duplicate of the given key object, which stays its owner's.
    explicit XoqKey(const xoq_enc_key_t *key);
    XoqKey(const XoqKey &other);
    XoqKey &operator=(const XoqKey &other);
    ~XoqKey() override;

    void encode(const QByteArray &in, QByteArray &out) override;
    void decode(const QByteArray &in, QByteArray &out) override;

    // The same operations into caller memory, for the packet path where an allocation per
    // packet would cost: they write at most capacity bytes to out and return the count written,
    // 0 on failure, without a key or when out is too small. encodedSize gives the capacity an
    // encoding of inSize bytes needs (0 without a key).
    [[nodiscard]] size_t encodeTo(const void *in, size_t inSize, void *out, size_t capacity);
    [[nodiscard]] size_t decodeTo(const void *in, size_t inSize, void *out, size_t capacity);
    size_t encodedSize(size_t inSize) const;
    // encodeTo or decodeTo over each of count jobs in one call, which works on several at once
    // where the key type can; a refused job has written 0. False when any was refused.
    bool encodeBatch(xoq_enc_job_t *jobs, size_t count);
    bool decodeBatch(xoq_enc_job_t *jobs, size_t count);

    bool isValid() const { return m_key != nullptr; }

  private:
    void adopt(xoq_enc_key_t *key);
    void run(bool encoding, const QByteArray &in, QByteArray &out);
    size_t runTo(bool encoding, const void *in, size_t inSize, void *out, size_t capacity);

    xoq_enc_key_t *m_key = nullptr;
};

#endif
