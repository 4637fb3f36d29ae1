/*
 * Calls a stream broken when refusals with no reset between them reach both a number and a time
 * since the first, then starts counting again.
 */
#include "xoq_stream_stall_watch.h"

XoqStreamStallWatch::XoqStreamStallWatch(const XoqClock *clock)
    : m_clock(clock != nullptr ? clock : &m_steady)
{
}

void XoqStreamStallWatch::reset()
{
    m_refused = 0;
}

bool XoqStreamStallWatch::refused()
{
    if (m_refused++ == 0) {
        m_firstMs = m_clock->nowMs();
    }
    if (m_refused < kBrokenAfterFrames || m_clock->nowMs() - m_firstMs < kBrokenAfterMs) {
        return false;
    }
    reset();
    return true;
}
