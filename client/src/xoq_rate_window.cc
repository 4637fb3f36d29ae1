#include "xoq_rate_window.h"

void XoqRateWindow::add(qint64 timeMs, quint64 total)
{
    if (!m_samples.empty() &&
        (total < m_samples.back().total || timeMs < m_samples.back().timeMs)) {
        m_samples.clear();
    }
    m_samples.push_back({timeMs, total});
    // The oldest reading kept is the newest one that lies a whole span back, so the rate always
    // covers at least the span once that much time has passed.
    while (m_samples.size() > 2 && timeMs - m_samples[1].timeMs >= m_spanMs) {
        m_samples.pop_front();
    }
}

qint64 XoqRateWindow::bytes() const
{
    return m_samples.empty() ? 0 : qint64(m_samples.back().total - m_samples.front().total);
}

qint64 XoqRateWindow::milliseconds() const
{
    return m_samples.empty() ? 0 : m_samples.back().timeMs - m_samples.front().timeMs;
}
