#include "xoq_cmd_parser.h"

#include <QAbstractSocket>
#include <QPointer>

XoqCmdParser::XoqCmdParser(QIODevice *a_device, QObject *parent, int maxMessage)
    : QObject(parent), device(a_device), cutter(maxMessage)
{
    connect(device, &QIODevice::readyRead, this, &XoqCmdParser::onCtlReadReady);
    if (auto *socket = qobject_cast<QAbstractSocket *>(device)) {
        connect(socket, &QAbstractSocket::connected, this, &XoqCmdParser::clearBuffer);
        connect(socket, &QAbstractSocket::disconnected, this, &XoqCmdParser::clearBuffer);
    }
}

void XoqCmdParser::onCtlReadReady()
{
    cutter.append(device->readAll());
    const QPointer<XoqCmdParser> self(this);
    const quint64 started = generation;
    QByteArray message;
    while (cutter.next(&message)) {
        emit cmdReady(message);
        // The receiver may have dropped the connection or this parser.
        if (!self || generation != started) {
            return;
        }
    }
    cutter.settle();
}

void XoqCmdParser::clearBuffer()
{
    ++generation;
    cutter.clear();
}
