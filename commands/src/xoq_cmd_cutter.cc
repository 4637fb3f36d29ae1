#include "xoq_cmd_cutter.h"

#include <QDebug>

namespace {
const QByteArray kTerminator("}\n\n");
const QByteArray kLineBrace("\n{");
} // namespace

XoqCmdCutter::XoqCmdCutter(int a_maxMessage) : maxMessage(a_maxMessage) {}

void XoqCmdCutter::append(const QByteArray &bytes)
{
    buffer.append(bytes);
}

// The last "{" that begins a line in [begin, end), or -1. The search stays inside the range:
// many short pieces of junk in one read would otherwise rescan the whole buffer for each one.
int XoqCmdCutter::messageStart(int begin, int end) const
{
    const QByteArray range = QByteArray::fromRawData(buffer.constData() + begin, end - begin);
    const int nl = range.lastIndexOf(kLineBrace);
    if (nl >= 0) {
        return begin + nl + 1;
    }
    if (lineStart && end > begin && buffer.at(begin) == '{') {
        return begin;
    }
    return -1;
}

bool XoqCmdCutter::next(QByteArray *message)
{
    for (;;) {
        const int p = buffer.indexOf(kTerminator, qMax(pos, scanned - 2));
        if (p < 0) {
            scanned = buffer.size();
            return false;
        }
        const int begin = pos;
        const int end = p + 2;
        const int start = messageStart(begin, end);
        pos = p + 3;
        scanned = pos;
        lineStart = true;
        if (start < 0) {
            qWarning() << "Bytes that are no command dropped:" << end - begin;
            continue;
        }
        if (start > begin) {
            qWarning() << "Bytes before a command dropped:" << start - begin;
        }
        if (end - start > maxMessage) {
            qWarning() << "Command too long, dropped:" << end - start;
            continue;
        }
        *message = buffer.mid(start, end - start);
        return true;
    }
}

void XoqCmdCutter::compact()
{
    buffer.remove(0, pos);
    scanned = qMax(0, scanned - pos);
    pos = 0;
}

void XoqCmdCutter::dropAll()
{
    lineStart = buffer.endsWith('\n');
    buffer.clear();
    pos = 0;
    scanned = 0;
}

void XoqCmdCutter::settle()
{
    compact();
    if (buffer.isEmpty()) {
        return;
    }
    if (!(lineStart && buffer.at(0) == '{')) {
        const int nl = buffer.indexOf(kLineBrace);
        if (nl < 0) {
            qWarning() << "Bytes that are no command dropped:" << buffer.size();
            dropAll();
            return;
        }
        qWarning() << "Bytes before a command dropped:" << nl + 1;
        buffer.remove(0, nl + 1);
        scanned = qMax(0, scanned - (nl + 1));
        lineStart = true;
    }
    qDebug() << "No CR symbol";
    if (buffer.size() > maxMessage) {
        qWarning() << "Buffer is full. All data is dropped";
        dropAll();
    }
}

void XoqCmdCutter::clear()
{
    buffer.clear();
    pos = 0;
    scanned = 0;
    lineStart = true;
}
