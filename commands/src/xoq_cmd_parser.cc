/*
 * Feeds what a device delivers to the cutter and emits cmdReady for each complete message, in
 * order. For a local socket, connecting and disconnecting both empty the buffer, so half a message
 * does not join the next connection's bytes.
 */
#include "xoq_cmd_parser.h"

#include <QLocalSocket>
#include <QPointer>

XoqCmdParser::XoqCmdParser(QIODevice *a_device, QObject *parent, int maxMessage)
    : QObject(parent), m_device(a_device), m_cutter(maxMessage)
{
    connect(m_device, &QIODevice::readyRead, this, &XoqCmdParser::onCtlReadReady);
    if (auto *socket = qobject_cast<QLocalSocket *>(m_device)) {
        connect(socket, &QLocalSocket::connected, this, &XoqCmdParser::clearBuffer);
        connect(socket, &QLocalSocket::disconnected, this, &XoqCmdParser::clearBuffer);
    }
}

void XoqCmdParser::onCtlReadReady()
{
    m_cutter.append(m_device->readAll());
    const QPointer<XoqCmdParser> self(this);
    // clearBuffer changes this number, which tells the loop that the cutter was emptied during
    // cmdReady.
    const quint64 started = m_generation;
    QByteArray message;
    while (m_cutter.next(&message)) {
        emit cmdReady(message);
        // The receiver may have dropped the connection or this parser.
        if (!self || m_generation != started) {
            return;
        }
    }
    m_cutter.settle();
}

void XoqCmdParser::clearBuffer()
{
    ++m_generation;
    m_cutter.clear();
}
