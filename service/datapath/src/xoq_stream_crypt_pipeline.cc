#include "xoq_stream_crypt_pipeline.h"

#include <QDebug>

#include "xoq_key.h"
#include "xoq_stream_seal.h"

XoqStreamCryptPipeline::XoqStreamCryptPipeline(Ends ends) : m_ends(std::move(ends))
{
    // Queued to this object, so that a result never reaches an owner that is gone.
    m_sealer = std::make_unique<XoqStreamCryptThread>("xoq-stream-seal", xoqSealStreamRun, [this] {
        QMetaObject::invokeMethod(
            this, [this] { sealedReady(); }, Qt::QueuedConnection);
    });
    m_opener = std::make_unique<XoqStreamCryptThread>("xoq-stream-open", xoqOpenStreamRun, [this] {
        QMetaObject::invokeMethod(
            this, [this] { openedReady(); }, Qt::QueuedConnection);
    });
}

XoqStreamCryptPipeline::~XoqStreamCryptPipeline() = default;

void XoqStreamCryptPipeline::rekey(const XoqKey *key)
{
    m_sealBatch.clear();
    m_sealBatchBytes = 0;
    m_sealer->setKey(key);
    m_opener->setKey(key);
    m_key = key ? std::make_unique<XoqKey>(*key) : nullptr;
}

size_t XoqStreamCryptPipeline::unsealedBytes() const
{
    return m_sealer->pendingBytes() + m_sealBatchBytes;
}

// A packet with nothing ahead of it, neither on the sealing thread, nor in this turn's batch, nor
// downstream, is sealed here and now. Bytes written in a turn wait downstream until the event
// loop comes round again, so the rest of a burst goes to the thread behind this packet.
bool XoqStreamCryptPipeline::sealsInline() const
{
    return m_key && m_sealBatch.empty() && !m_ends.writeWaits() && m_sealer->pendingBytes() == 0;
}

void XoqStreamCryptPipeline::seal(Job job)
{
    if (sealsInline()) {
        std::vector<Job> run;
        run.swap(m_inlineRun);
        run.push_back(std::move(job));
        xoqSealStreamRun(*m_key, run.data(), run.size());
        ++m_paths.sealedInline;
        writeSealed(run);
        m_inlineRun.swap(run);
        return;
    }
    ++m_paths.sealedHandedOff;
    m_sealBatchBytes += job.in.size();
    m_sealBatch.push_back(std::move(job));
    if (m_sealBatch.size() == 1) {
        QMetaObject::invokeMethod(
            this, [this] { submitSeals(); }, Qt::QueuedConnection);
    }
}

void XoqStreamCryptPipeline::flushSeals()
{
    submitSeals();
    m_sealer->finish();
    sealedReady();
}

void XoqStreamCryptPipeline::submitSeals()
{
    m_sealer->submit(m_sealBatch);
    m_sealBatchBytes = 0;
}

void XoqStreamCryptPipeline::sealedReady()
{
    std::vector<Job> sealed;
    m_sealer->takeResults(sealed);
    writeSealed(sealed);
}

void XoqStreamCryptPipeline::writeSealed(std::vector<Job> &sealed)
{
    m_writeRun.clear();
    for (Job &job : sealed) {
        if (job.outSize == 0) {
            qWarning() << "Channel packet could not be encrypted";
            continue;
        }
        m_writeRun.push_back({job.out.data(), job.outSize});
    }
    if (!m_writeRun.empty()) {
        m_ends.write(m_writeRun.data(), m_writeRun.size());
    }
    m_jobPool.giveBack(sealed);
}

// A few frames with none ahead of them on the opening thread are opened here and now; a larger
// read goes to the thread, which opens it while this thread goes on reading and delivering.
bool XoqStreamCryptPipeline::opensInline(const std::vector<Job> &frames) const
{
    if (!m_key || frames.empty() || m_delivering > 0) {
        return false;
    }
    const Payloads payloads = payloadsOf(frames);
    return payloads.count <= XoqStreamCryptThread::kWorkJobs &&
           payloads.bytes <= kInlineOpenBytes && m_opener->pendingBytes() == 0;
}

XoqStreamCryptPipeline::Payloads XoqStreamCryptPipeline::payloadsOf(const std::vector<Job> &frames)
{
    Payloads payloads;
    for (const Job &job : frames) {
        xoqForEachPayload(job, [&payloads](size_t, size_t size, size_t) {
            ++payloads.count;
            payloads.bytes += size;
        });
    }
    return payloads;
}

bool XoqStreamCryptPipeline::open(std::vector<Job> &frames)
{
    if (!opensInline(frames)) {
        m_paths.openedHandedOff += payloadsOf(frames).count;
        m_opener->submit(frames);
        return false;
    }
    xoqOpenStreamRun(*m_key, frames.data(), frames.size());
    m_paths.openedInline += payloadsOf(frames).count;
    deliverOpened(frames);
    return true;
}

void XoqStreamCryptPipeline::openedReady()
{
    std::vector<Job> opened;
    m_opener->takeResults(opened);
    deliverOpened(opened);
    m_ends.openedDrained();
}

void XoqStreamCryptPipeline::deliverOpened(std::vector<Job> &opened)
{
    // While these are delivered, frames that a receiver's handler causes to be read must not be
    // opened ahead of the ones still to come here.
    ++m_delivering;
    for (const Job &job : opened) {
        xoqForEachPayload(job, [this, &job](size_t at, size_t, size_t outSize) {
            m_ends.deliver(job.out.data() + at, outSize);
        });
    }
    --m_delivering;
    m_jobPool.giveBack(opened);
}

#ifdef XOQ_TEST_SEAMS
XoqStreamCryptThread *XoqStreamCryptPipeline::openingThread() const
{
    return m_opener.get();
}
#endif
