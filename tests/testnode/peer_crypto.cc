#include "peer_crypto.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include <vector>

#include <QThread>
#include <QThreadPool>

#include <sched.h>

#include "xoq_enc_bf.h"
#include "xoq_enc_code.h"
#include "xoq_enc_key.h"
#include "xoq_random.h"

namespace testnode {

namespace {

// Work lighter than this costs more in waking a thread than its cipher work saves.
constexpr qint64 kMinPartBytes = 8 * 1024;
// Work is split in parts of about this much: each part wakes a thread, which the event loop
// that hands it over pays for, and a few reads and runs in flight keep the pool busy anyway.
constexpr qint64 kPartBytes = 16 * 1024;

QThreadPool &cipherPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        // One thread for each core the node may run on (a benchmark may pin it to a few), but
        // the one its event loop keeps busy with the sockets and the TUN; they stay, as the
        // stream's turns come back at a pace far above the pool's expiry.
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        const int usable = sched_getaffinity(0, sizeof(cpus), &cpus) == 0
                               ? CPU_COUNT(&cpus)
                               : QThread::idealThreadCount();
        p->setMaxThreadCount(qMax(1, usable - 1));
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

} // namespace

void startWork(int count, qint64 bytes, bool behind, std::function<void(int, int)> work,
               std::function<void()> done)
{
    if (count == 0 || (bytes < kMinPartBytes && !behind)) {
        if (count > 0) {
            work(0, count);
        }
        done();
        return;
    }
    const int parts =
        int(std::max<qint64>(1, std::min<qint64>({qint64(count), bytes / kPartBytes,
                                                  qint64(cipherPool().maxThreadCount())})));
    struct Shared {
        std::function<void(int, int)> work;
        std::function<void()> done;
        std::atomic<int> left;
    };
    auto shared = std::make_shared<Shared>();
    shared->work = std::move(work);
    shared->done = std::move(done);
    shared->left = parts;
    const auto part = [shared, count, parts](int p) {
        shared->work(int(qint64(count) * p / parts), int(qint64(count) * (p + 1) / parts));
        if (shared->left.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            shared->done();
        }
    };
    // The caller wakes one thread; that one wakes the others, so a batch costs the event loop
    // one wake-up however many parts it takes.
    cipherPool().start([part, parts] {
        for (int p = 1; p < parts; ++p) {
            cipherPool().start([part, p] { part(p); });
        }
        part(0);
    });
}

CipherBatch::CipherBatch(const PeerCipher &key, Way way, const QVector<QByteArray> &inputs,
                         int headroom)
    : m_key(key), m_way(way), m_in(inputs), m_out(inputs.size()), m_ok(inputs.size()),
      m_written(size_t(inputs.size())), m_headroom(headroom)
{
    for (int i = 0; i < m_in.size(); ++i) {
        m_bytes += m_in[i].size();
    }
    m_outAt = m_out.data();
    m_okAt = m_ok.data();
}

void CipherBatch::work(int begin, int end)
{
    if (m_way == Way::Decrypt) {
        for (int i = begin; i < end; ++i) {
            m_okAt[i] = m_key.decrypt(m_in.at(i), m_outAt[i]);
        }
        return;
    }
    if (!m_key.valid() || begin >= end) {
        return;
    }
    std::vector<xoq_enc_job_t> jobs(size_t(end - begin));
    for (int i = begin; i < end; ++i) {
        // Made here, so that the thread handing the batch over spends nothing on them.
        m_outAt[i] =
            QByteArray(m_headroom + m_key.encryptedSize(m_in.at(i).size()), Qt::Uninitialized);
        jobs[size_t(i - begin)] = {m_in.at(i).constData(), size_t(m_in.at(i).size()),
                                   m_outAt[i].data() + m_headroom,
                                   size_t(m_outAt[i].size() - m_headroom), 0};
    }
    // A refused message shows in its own written; the others are done all the same.
    [[maybe_unused]] const int refused =
        xoq_enc_bf_cbc_encrypt_batch(m_key.m_key, jobs.data(), jobs.size());
    for (int i = begin; i < end; ++i) {
        m_written[size_t(i)] = jobs[size_t(i - begin)].written;
    }
}

QVector<QByteArray> CipherBatch::results()
{
    if (m_way == Way::Encrypt) {
        for (int i = 0; i < m_out.size(); ++i) {
            const int written = int(m_written[size_t(i)]);
            m_out[i].resize(written == 0 ? 0 : m_headroom + written);
        }
    }
    return m_out;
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
    QByteArray out(cipher.size(), Qt::Uninitialized);
    const size_t n = xoq_enc_decode(m_key, cipher.constData(), size_t(cipher.size()), out.data(),
                                    size_t(out.size()), XOQ_ENC_DATA_RAW);
    // The trailer of an empty plaintext states 0, which the library cannot tell from a refusal;
    // the smallest ciphertext (IV and one block) is the only form an empty plaintext takes.
    if (n == 0 && cipher.size() != 16) {
        return false;
    }
    // Shrunk in place: the padding it keeps is less than two blocks, a copy would cost more.
    out.resize(int(n));
    plain = std::move(out);
    return true;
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
