#include "xoq_stream_seq_guard.h"

#include <QDebug>

namespace {

constexpr uint32_t kHalfSpace = 0x80000000u;

} // namespace

void XoqStreamSeqGuard::restart()
{
    m_last = -1;
}

bool XoqStreamSeqGuard::isNew(uint64_t seqId) const
{
    if (m_last < 0) {
        return true;
    }
    const uint32_t ahead = uint32_t(seqId) - uint32_t(m_last);
    return ahead != 0 && ahead < kHalfSpace;
}

bool XoqStreamSeqGuard::admit(uint64_t seqId)
{
    if (isNew(seqId)) {
        m_last = int64_t(uint32_t(seqId));
        return true;
    }
    noteCopy(seqId);
    return false;
}

void XoqStreamSeqGuard::noteCopy(uint64_t seqId)
{
    ++m_dropped;
    const bool burstGoesOn = m_lastDrop.isValid() && m_lastDrop.elapsed() < kBurstGapMs;
    m_lastDrop.start();
    if (burstGoesOn) {
        ++m_unreported;
        return;
    }
    qWarning().nospace() << "Replayed stream packet dropped: sequence id " << seqId
                         << " is not ahead of " << m_last << " (" << m_unreported
                         << " more dropped in the burst before, " << m_dropped << " in all)";
    m_unreported = 0;
}
