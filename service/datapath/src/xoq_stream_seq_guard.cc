#include "xoq_stream_seq_guard.h"

#include <QDebug>

void XoqStreamSeqGuard::restart()
{
    m_last = -1;
}

bool XoqStreamSeqGuard::admit(uint64_t seqId)
{
    // Ids are 64-bit: a node cannot count to their wrap within a connection.
    if (m_last < 0 || seqId > uint64_t(m_last)) {
        m_last = int64_t(seqId);
        return true;
    }
    ++m_dropped;
    const bool burstGoesOn = m_lastDrop.isValid() && m_lastDrop.elapsed() < kBurstGapMs;
    m_lastDrop.start();
    if (burstGoesOn) {
        ++m_unreported;
        return false;
    }
    qWarning().nospace() << "Replayed stream packet dropped: sequence id " << seqId
                         << " is not above " << m_last << " (" << m_unreported
                         << " more dropped in the burst before, " << m_dropped << " in all)";
    m_unreported = 0;
    return false;
}
