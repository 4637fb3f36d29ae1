#include "xoq_stream_stall_watch.h"

void XoqStreamStallWatch::reset()
{
    m_refused = 0;
    m_since.invalidate();
}

bool XoqStreamStallWatch::refused()
{
    if (m_refused++ == 0) {
        m_since.start();
    }
    if (m_refused < kBrokenAfterFrames || m_since.elapsed() < kBrokenAfterMs) {
        return false;
    }
    reset();
    return true;
}
