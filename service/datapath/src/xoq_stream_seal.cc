#include "xoq_stream_seal.h"

#include <algorithm>
#include <array>
#include <vector>

#include "xoq_enc_key.h"
#include "xoq_key.h"
#include "xoq_stream_wire.h"

using namespace XoqStreamWire;

void xoqSealStreamRun(XoqKey &key, XoqStreamCryptThread::Job *jobs, size_t count)
{
    std::array<xoq_enc_job_t, XoqStreamCryptThread::kWorkJobs> sealed{};
    count = std::min(count, sealed.size());
    for (size_t i = 0; i < count; ++i) {
        XoqStreamCryptThread::Job &job = jobs[i];
        job.out.resize(kFrameHdrSize + key.encodedSize(job.in.size()));
        sealed[i] = {job.in.data(), job.in.size(), job.out.data() + kFrameHdrSize,
                     std::min(job.out.size() - kFrameHdrSize, kMaxSendPayload), 0};
    }
    // A refused packet shows in its own written (the owner reports its job); the others are
    // sealed all the same.
    [[maybe_unused]] const bool all = key.encodeBatch(sealed.data(), count);
    for (size_t i = 0; i < count; ++i) {
        if (sealed[i].written > 0) {
            writeFrameHdr(jobs[i].out.data(), uint32_t(sealed[i].written), jobs[i].type);
            jobs[i].outSize = kFrameHdrSize + sealed[i].written;
        }
    }
}

void xoqOpenStreamRun(XoqKey &key, XoqStreamCryptThread::Job *jobs, size_t count)
{
    // Every payload of the run in one call of the key's, so that it works on several at once.
    thread_local std::vector<xoq_enc_job_t> opened;
    opened.clear();
    for (size_t i = 0; i < count; ++i) {
        XoqStreamCryptThread::Job &job = jobs[i];
        // No plaintext is longer than its ciphertext, so each result fits at its payload's place.
        job.out.resize(job.in.size());
        xoqForEachPayload(job, [&job](size_t at, size_t size, size_t) {
            opened.push_back({job.in.data() + at, size, job.out.data() + at, size, 0});
        });
    }
    // An empty or undecryptable payload shows as a result of size 0, which the owner reports.
    [[maybe_unused]] const bool all = key.decodeBatch(opened.data(), opened.size());
    const xoq_enc_job_t *result = opened.data();
    for (size_t i = 0; i < count; ++i) {
        xoqForEachPayload(
            jobs[i], [&result](size_t, size_t, size_t &outSize) { outSize = (result++)->written; });
    }
}
