#include "xoq_cmd_frame.h"

#include <QDebug>
#include <QIODevice>

bool XoqCmdFrame::write(QIODevice *device, const QByteArray &message)
{
    const QByteArray frame = message + '\n';
    return device->write(frame) == frame.size();
}

bool XoqCmdFrame::checkEnd(const QByteArray &message)
{
    if (message.endsWith('\n')) {
        return true;
    }
    qWarning() << "Something wrong cmd must end with a character \\n Command not sent";
    return false;
}
