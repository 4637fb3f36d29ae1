/*
 * Owns one xoq_enc_key_t and encrypts or decrypts with it. The constructors that make or duplicate
 * a key hand it to adopt, which turns a key without private material into null, and null marks the
 * object as invalid. encode and decode size a fresh buffer in run, encodeTo and decodeTo use the
 * caller's memory, and all four end in runTo, where 0 bytes means failure. The batch calls go
 * straight to the key library.
 */
#include "xoq_key.h"

#include <QDebug>

#include <utility>

#include "xoq_enc_key.h"

namespace {

constexpr size_t kSessionKeySize = 32;

} // namespace

XoqKey::XoqKey(int type, const void *kex, size_t kexSize, const QByteArray &seed)
{
    adopt(xoq_enc_key_new_generate(type, kex, kexSize, seed.isEmpty() ? nullptr : seed.constData(),
                                   size_t(seed.size()), kSessionKeySize));
}

XoqKey::XoqKey(int type, const QByteArray &kex, const QByteArray &seed)
    : XoqKey(type, kex.constData(), size_t(kex.size()), seed)
{
}

XoqKey::XoqKey(int type, const QString &text)
{
    // The local UTF-8 copy is overwritten after use so that the key text doesn't linger in freed
    // memory; the caller's own string is untouched.
    QByteArray bytes = text.toUtf8();
    adopt(xoq_enc_key_new_generate(type, bytes.constData(), size_t(bytes.size()), nullptr, 0,
                                   kSessionKeySize));
    bytes.fill('\0');
}

XoqKey::XoqKey(const xoq_enc_key_t *key)
{
    if (key) {
        adopt(xoq_enc_key_dup(key));
    }
}

// Duplicates the key instead of sharing the pointer, since both destructors delete what they hold.
XoqKey::XoqKey(const XoqKey &other) : XoqKeyAbstract(other)
{
    if (other.m_key) {
        adopt(xoq_enc_key_dup(other.m_key));
    }
}

XoqKey &XoqKey::operator=(const XoqKey &other)
{
    if (this != &other) {
        // The old key moves into the copy and is deleted with it at the end of this block.
        XoqKey copy(other);
        std::swap(m_key, copy.m_key);
    }
    return *this;
}

XoqKey::~XoqKey()
{
    xoq_enc_key_delete(m_key);
}

// A key object that came out without key material (generation failed) is no key at all.
void XoqKey::adopt(xoq_enc_key_t *key)
{
    if (key && (key->priv_size == 0 || !key->priv)) {
        xoq_enc_key_delete(key);
        key = nullptr;
    }
    // Replaces the pointer without freeing an earlier key, so this is for constructors only.
    m_key = key;
}

// The result is written straight into out, sized by the key type's output rule when encoding and
// by the ciphertext when decoding (no plaintext is longer), so no size limit or shared buffer
// stands between a caller and its data.
void XoqKey::run(bool encoding, const QByteArray &in, QByteArray &out)
{
    // This exit leaves out unchanged, while the later failures empty it.
    if (!m_key || !(encoding ? m_key->enc_na : m_key->dec_na)) {
        qCritical() << "Encoding error, key is null";
        return;
    }
    const size_t n = size_t(in.size());
    const size_t capacity = encoding ? xoq_enc_key_get_enc_size(m_key, n) : n;
    // QByteArray sizes are int, so a larger result can't be held. Decoding empty input also ends
    // here, with capacity 0.
    if (capacity == 0 || capacity > size_t(INT_MAX)) {
        out.clear();
        return;
    }
    QByteArray result(int(capacity), '\0');
    // Writing to a separate buffer lets a caller pass the same array as in and out.
    const size_t written = runTo(encoding, in.constData(), n, result.data(), capacity);
    result.resize(int(written));
    out = result;
}

size_t XoqKey::runTo(bool encoding, const void *in, size_t inSize, void *out, size_t capacity)
{
    const xoq_enc_crypt_na_fn op = m_key ? (encoding ? m_key->enc_na : m_key->dec_na) : nullptr;
    // Ciphertext can be longer than its plaintext, so the space is checked before the cipher
    // writes anything.
    if (!op || (encoding && xoq_enc_key_get_enc_size(m_key, inSize) > capacity)) {
        return 0;
    }
    const size_t written = op(m_key, in, inSize, out, capacity);
    // A count above the capacity can't be a valid length and is treated as failure; run relies on
    // this when it resizes.
    return written <= capacity ? written : 0;
}

size_t XoqKey::encodeTo(const void *in, size_t inSize, void *out, size_t capacity)
{
    return runTo(true, in, inSize, out, capacity);
}

size_t XoqKey::decodeTo(const void *in, size_t inSize, void *out, size_t capacity)
{
    // No plaintext is longer than its ciphertext.
    return capacity >= inSize ? runTo(false, in, inSize, out, capacity) : 0;
}

bool XoqKey::encodeBatch(xoq_enc_job_t *jobs, size_t count)
{
    return xoq_enc_key_encrypt_batch(m_key, jobs, count) == 0;
}

bool XoqKey::decodeBatch(xoq_enc_job_t *jobs, size_t count)
{
    return xoq_enc_key_decrypt_batch(m_key, jobs, count) == 0;
}

size_t XoqKey::encodedSize(size_t inSize) const
{
    return m_key ? xoq_enc_key_get_enc_size(m_key, inSize) : 0;
}

void XoqKey::encode(const QByteArray &in, QByteArray &out)
{
    run(true, in, out);
}

void XoqKey::decode(const QByteArray &in, QByteArray &out)
{
    run(false, in, out);
}
