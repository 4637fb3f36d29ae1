#include "peer_crypto.h"

#include <algorithm>
#include <cstdlib>

#include <vector>

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include "xoq_enc_bf.h"
#include "xoq_enc_code.h"
#include "xoq_enc_key.h"
#include "xoq_random.h"

namespace testnode {

namespace {

// A part of a split lighter than this costs more in waking a thread than its cipher work saves.
constexpr qint64 kMinPartBytes = 8 * 1024;

QThreadPool &cipherPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        // The caller works on a part too; the pool's threads stay, as the stream's turns come
        // back at a pace far above the pool's expiry.
        p->setMaxThreadCount(qMax(1, QThread::idealThreadCount() - 1));
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

} // namespace

void splitWork(int count, qint64 bytes, const std::function<void(int, int)> &work)
{
    QThreadPool &pool = cipherPool();
    const qint64 byWeight = bytes / kMinPartBytes;
    const int parts = int(std::max<qint64>(
        1, std::min({qint64(count), byWeight, qint64(pool.maxThreadCount() + 1)})));
    if (parts <= 1) {
        if (count > 0) {
            work(0, count);
        }
        return;
    }
    QSemaphore done;
    for (int p = 1; p < parts; ++p) {
        const int begin = int(qint64(count) * p / parts);
        const int end = int(qint64(count) * (p + 1) / parts);
        pool.start([&work, &done, begin, end] {
            work(begin, end);
            done.release();
        });
    }
    work(0, int(count / parts));
    done.acquire(parts - 1);
}

PeerCipher::PeerCipher(const QByteArray &kex, const QByteArray &seed)
    : m_key(xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_BF_CBC, kex.constData(), size_t(kex.size()),
                                     seed.isEmpty() ? nullptr : seed.constData(),
                                     size_t(seed.size()), 32))
{
}

PeerCipher::~PeerCipher()
{
    xoq_enc_key_delete(m_key);
}

bool PeerCipher::valid() const
{
    return m_key && m_key->priv_size != 0;
}

QByteArray PeerCipher::encrypt(const QByteArray &plain) const
{
    if (!valid()) {
        return QByteArray();
    }
    QByteArray out(int(xoq_enc_code_out_size(m_key, size_t(plain.size()), XOQ_ENC_DATA_RAW)), '\0');
    const size_t n = xoq_enc_code(m_key, plain.constData(), size_t(plain.size()), out.data(),
                                  size_t(out.size()), XOQ_ENC_DATA_RAW);
    out.resize(int(n));
    return out;
}

QVector<QByteArray> PeerCipher::encryptMany(const QVector<QByteArray> &plains) const
{
    QVector<QByteArray> out(plains.size());
    if (!valid() || plains.isEmpty()) {
        return out;
    }
    std::vector<xoq_enc_job_t> jobs(size_t(plains.size()));
    qint64 bytes = 0;
    for (int i = 0; i < plains.size(); ++i) {
        out[i] = QByteArray(encryptedSize(plains[i].size()), '\0');
        jobs[size_t(i)] = {plains[i].constData(), size_t(plains[i].size()), out[i].data(),
                           size_t(out[i].size()), 0};
        bytes += plains[i].size();
    }
    // The key is only read, and each job writes its own buffer: the parts need no lock.
    splitWork(plains.size(), bytes, [this, &jobs](int begin, int end) {
        // A refused message shows in its own written; the others are done all the same.
        [[maybe_unused]] const int refused =
            xoq_enc_bf_cbc_encrypt_batch(m_key, jobs.data() + begin, size_t(end - begin));
    });
    for (int i = 0; i < plains.size(); ++i) {
        out[i].resize(int(jobs[size_t(i)].written));
    }
    return out;
}

int PeerCipher::encryptedSize(int plainSize) const
{
    return int(xoq_enc_bf_cbc_enc_out_size(size_t(plainSize)));
}

bool PeerCipher::decrypt(const QByteArray &cipher, QByteArray &plain) const
{
    plain.clear();
    if (!valid() || cipher.size() <= 8 || cipher.size() % 8 != 0) {
        return false;
    }
    QByteArray out(cipher.size(), '\0');
    const size_t n = xoq_enc_decode(m_key, cipher.constData(), size_t(cipher.size()), out.data(),
                                    size_t(out.size()), XOQ_ENC_DATA_RAW);
    // The trailer of an empty plaintext states 0, which the library cannot tell from a refusal;
    // the smallest ciphertext (IV and one block) is the only form an empty plaintext takes.
    if (n == 0 && cipher.size() != 16) {
        return false;
    }
    plain = out.left(int(n));
    return true;
}

void PeerCipher::decryptMany(const QVector<QByteArray> &ciphers, QVector<QByteArray> &plains,
                             QVector<bool> &ok) const
{
    plains = QVector<QByteArray>(ciphers.size());
    ok = QVector<bool>(ciphers.size());
    qint64 bytes = 0;
    for (const QByteArray &c : ciphers) {
        bytes += c.size();
    }
    // Each part touches only its own elements, whose storage is in place before the split.
    bool *const okAt = ok.data();
    QByteArray *const plainAt = plains.data();
    splitWork(ciphers.size(), bytes, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            okAt[i] = decrypt(ciphers[i], plainAt[i]);
        }
    });
}

bool msrlnAnswer(const QByteArray &aliceMessage, BobAnswer &out)
{
    xoq_enc_key_t *key = xoq_enc_key_new(XOQ_ENC_KEY_TYPE_MSRLN);
    if (!key) {
        return false;
    }
    void *reply = nullptr;
    const size_t ok =
        key->bob_shared_key(key, aliceMessage.constData(), size_t(aliceMessage.size()), &reply);
    const bool good = ok != 0 && reply && key->priv && key->priv_size == 32;
    if (good) {
        out.message = QByteArray(static_cast<const char *>(reply), 2048);
        out.secret = QByteArray(static_cast<const char *>(key->priv), 32);
    }
    free(reply);
    xoq_enc_key_delete(key);
    return good;
}

QByteArray randomText(int n)
{
    QByteArray out(n, '\0');
    if (xoq_random_string_fill(out.data(), size_t(n)) != size_t(n)) {
        abort(); // a peer without randomness would hand out predictable keys and cookies
    }
    return out;
}

QByteArray randomBytes(int n)
{
    QByteArray out(n, '\0');
    if (xoq_random_bytes(out.data(), uint32_t(n)) != 0) {
        abort();
    }
    return out;
}

} // namespace testnode
