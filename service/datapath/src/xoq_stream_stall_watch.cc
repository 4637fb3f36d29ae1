#include "xoq_stream_stall_watch.h"

#include <chrono>
#include <utility>

qint64 XoqStreamStallWatch::steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

XoqStreamStallWatch::XoqStreamStallWatch(Clock now) : m_now(std::move(now)) {}

void XoqStreamStallWatch::reset()
{
    m_refused = 0;
}

bool XoqStreamStallWatch::refused()
{
    if (m_refused++ == 0) {
        m_firstMs = m_now();
    }
    if (m_refused < kBrokenAfterFrames || m_now() - m_firstMs < kBrokenAfterMs) {
        return false;
    }
    reset();
    return true;
}
