#include "xoq_stream_seal.h"

#include <algorithm>
#include <array>

#include "xoq_enc_bf.h"
#include "xoq_key.h"
#include "xoq_stream_wire.h"

using namespace XoqStreamWire;

void xoqSealStreamRun(XoqKey &key, XoqStreamCryptThread::Job *jobs, size_t count)
{
    std::array<xoq_enc_bf_job_t, XoqStreamCryptThread::kWorkJobs> sealed{};
    count = std::min(count, sealed.size());
    for (size_t i = 0; i < count; ++i) {
        XoqStreamCryptThread::Job &job = jobs[i];
        job.out.resize(kFrameHdrSize + key.encodedSize(job.in.size()));
        sealed[i] = {job.in.data(), job.in.size(), job.out.data() + kFrameHdrSize,
                     std::min(job.out.size() - kFrameHdrSize, kMaxSendPayload), 0};
    }
    const xoq_enc_key_t *c = key.keyObject();
    if (c && c->type == XOQ_ENC_KEY_TYPE_BF_CBC) {
        // A refused packet shows in its own written (the owner reports its job); the others are
        // sealed all the same.
        [[maybe_unused]] const int refused = xoq_enc_bf_cbc_encrypt_batch(c, sealed.data(), count);
    } else {
        for (size_t i = 0; i < count; ++i) {
            sealed[i].written =
                key.encodeTo(sealed[i].in, sealed[i].in_size, sealed[i].out, sealed[i].out_size);
        }
    }
    for (size_t i = 0; i < count; ++i) {
        if (sealed[i].written > 0) {
            writeFrameHdr(jobs[i].out.data(), uint32_t(sealed[i].written), jobs[i].type);
            jobs[i].outSize = kFrameHdrSize + sealed[i].written;
        }
    }
}
