/*
 * Cuts a byte stream into messages that start with "{" at the beginning of a line and end with "}"
 * and a blank line. Call append for each read, then next until it returns false, then settle to
 * drop junk and limit what is kept. m_pos marks the first unconsumed byte, m_scanned how far the
 * terminator search has gone, and m_lineStart whether the byte at m_pos begins a line.
 */
#include "xoq_cmd_cutter.h"

#include <QDebug>

namespace {
const QByteArray kTerminator("}\n\n");
const QByteArray kLineBrace("\n{");
} // namespace

XoqCmdCutter::XoqCmdCutter(int a_maxMessage) : m_maxMessage(a_maxMessage) {}

void XoqCmdCutter::append(const QByteArray &bytes)
{
    m_buffer.append(bytes);
}

// The last "{" that begins a line in [begin, end), or -1. The search stays inside the range:
// many short pieces of junk in one read would otherwise rescan the whole buffer for each one.
int XoqCmdCutter::messageStart(int begin, int end) const
{
    const QByteArray range = QByteArray::fromRawData(m_buffer.constData() + begin, end - begin);
    // The last match wins, so an unfinished message followed by a whole one costs only the
    // unfinished one.
    const int nl = range.lastIndexOf(kLineBrace);
    if (nl >= 0) {
        return begin + nl + 1;
    }
    if (m_lineStart && end > begin && m_buffer.at(begin) == '{') {
        return begin;
    }
    return -1;
}

bool XoqCmdCutter::next(QByteArray *message)
{
    for (;;) {
        // Backs up two bytes because the three-byte terminator may be split between reads.
        const int p = m_buffer.indexOf(kTerminator, qMax(m_pos, m_scanned - 2));
        if (p < 0) {
            m_scanned = m_buffer.size();
            return false;
        }
        const int begin = m_pos;
        // For "junk", a line end, "{}" and two line ends, p is 6, end 8 and start 5: the message
        // is bytes 5 to 7, with one line end, and m_pos becomes 9.
        const int end = p + 2;
        const int start = messageStart(begin, end);
        m_pos = p + 3;
        m_scanned = m_pos;
        m_lineStart = true;
        if (start < 0) {
            qWarning() << "Bytes that are no command dropped:" << end - begin;
            continue;
        }
        if (start > begin) {
            qWarning() << "Bytes before a command dropped:" << start - begin;
        }
        if (end - start > m_maxMessage) {
            qWarning() << "Command too long, dropped:" << end - start;
            continue;
        }
        *message = m_buffer.mid(start, end - start);
        return true;
    }
}

void XoqCmdCutter::compact()
{
    m_buffer.remove(0, m_pos);
    m_scanned = qMax(0, m_scanned - m_pos);
    m_pos = 0;
}

void XoqCmdCutter::dropAll()
{
    // If the last dropped byte is a line end, a "{" at the front of the next read still starts a
    // message.
    m_lineStart = m_buffer.endsWith('\n');
    m_buffer.clear();
    m_pos = 0;
    m_scanned = 0;
}

void XoqCmdCutter::settle()
{
    compact();
    if (m_buffer.isEmpty()) {
        return;
    }
    if (!(m_lineStart && m_buffer.at(0) == '{')) {
        const int nl = m_buffer.indexOf(kLineBrace);
        if (nl < 0) {
            qWarning() << "Bytes that are no command dropped:" << m_buffer.size();
            dropAll();
            return;
        }
        qWarning() << "Bytes before a command dropped:" << nl + 1;
        m_buffer.remove(0, nl + 1);
        m_scanned = qMax(0, m_scanned - (nl + 1));
        m_lineStart = true;
    }
    qDebug() << "No CR symbol";
    if (m_buffer.size() > m_maxMessage) {
        qWarning() << "Buffer is full. All data is dropped";
        dropAll();
    }
}

void XoqCmdCutter::clear()
{
    m_buffer.clear();
    m_pos = 0;
    m_scanned = 0;
    m_lineStart = true;
}
