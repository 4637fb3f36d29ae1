/*
 * Reports a stall when bytes wait and the acknowledged count stands still for kStalledAfterMs.
 */
#include "xoq_stream_progress_watch.h"

void XoqStreamProgressWatch::reset()
{
    m_seen = false;
    m_acked = 0;
    m_since = -1;
}

bool XoqStreamProgressWatch::stalled(const Sample &sample)
{
    const bool progressed = !m_seen || sample.acked != m_acked;
    m_seen = true;
    m_acked = sample.acked;
    if (!sample.waiting) {
        m_since = -1;
        return false;
    }
    if (progressed || m_since < 0) {
        m_since = sample.nowMs;
        return false;
    }
    if (sample.nowMs - m_since < kStalledAfterMs) {
        return false;
    }
    // Starts the wait afresh, so a lasting stall is reported again only after another full period.
    m_since = -1;
    return true;
}
