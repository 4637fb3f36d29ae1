/*
 * Admits a packet whose 32-bit sequence id is ahead of the last admitted one, and refuses copies,
 * older ids and jumps beyond kMostAhead. admit also notes how many ids were skipped, which the
 * caller reads as the loss; a refusal changes neither value and is only counted and logged.
 */
#include "xoq_stream_seq_guard.h"

#include <QDebug>

namespace {

constexpr uint32_t kHalfSpace = 0x80000000u;

} // namespace

void XoqStreamSeqGuard::restart()
{
    m_last = -1;
    m_lostBeforeLast = 0;
}

XoqStreamSeqGuard::Verdict XoqStreamSeqGuard::judge(uint64_t seqId) const
{
    if (m_last < 0) {
        return Verdict::New;
    }
    // Unsigned subtraction carries over the wrap: from 0xFFFFFFFE to 1 is 3 ahead, while from 5 to
    // 3 gives 0xFFFFFFFE, which counts as behind.
    const uint32_t ahead = uint32_t(seqId) - uint32_t(m_last);
    if (ahead == 0 || ahead >= kHalfSpace) {
        return Verdict::Copy;
    }
    return ahead <= kMostAhead ? Verdict::New : Verdict::TooFarAhead;
}

bool XoqStreamSeqGuard::admit(uint64_t seqId)
{
    const Verdict verdict = judge(seqId);
    if (verdict != Verdict::New) {
        noteRefused(seqId, verdict);
        return false;
    }
    const uint32_t id = uint32_t(seqId);
    if (m_last >= 0) {
        m_lostBeforeLast = id - uint32_t(m_last) - 1u;
    } else {
        // Numbering starts at 0, so a first id of 3 means three packets lost; one beyond
        // kMostAhead is admitted with no loss counted.
        m_lostBeforeLast = id <= kMostAhead ? id : 0;
    }
    m_last = int64_t(id);
    return true;
}

void XoqStreamSeqGuard::noteRefused(uint64_t seqId, Verdict verdict)
{
    ++m_dropped;
    const bool burstGoesOn = m_lastDrop.isValid() && m_lastDrop.elapsed() < kBurstGapMs;
    // Restarted at each refusal, so an unbroken burst logs only its first.
    m_lastDrop.start();
    if (burstGoesOn) {
        ++m_unreported;
        return;
    }
    if (verdict == Verdict::Copy) {
        qWarning().nospace() << "Replayed stream packet dropped: sequence id " << seqId
                             << " is not ahead of " << m_last << " (" << m_unreported
                             << " more dropped in the burst before, " << m_dropped << " in all)";
    } else {
        qWarning().nospace() << "Stream packet dropped: sequence id " << seqId << " is "
                             << (uint32_t(seqId) - uint32_t(m_last)) << " ahead of " << m_last
                             << ", more than " << kMostAhead << " (" << m_unreported
                             << " more dropped in the burst before, " << m_dropped << " in all)";
    }
    m_unreported = 0;
}
