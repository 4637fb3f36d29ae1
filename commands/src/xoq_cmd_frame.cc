#include "xoq_cmd_frame.h"

#include "xoq_cmd_file.h"

#include <QDebug>
#include <QIODevice>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

namespace {

// How long the writer waits for room in the socket's buffer: the service reads its channel at
// once, so only a stuck service keeps a small frame out that long.
constexpr int kRoomWaitMs = 5000;

} // namespace

bool XoqCmdFrame::sendByteWithFile(int socket, char byte, int fd)
{
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr msg{};
    msg.msg_iov = &data;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr *header = CMSG_FIRSTHDR(&msg);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    for (;;) {
        const ssize_t sent = ::sendmsg(socket, &msg, MSG_NOSIGNAL);
        if (sent == 1) {
            return true;
        }
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        pollfd room{socket, POLLOUT, 0};
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            ::poll(&room, 1, kRoomWaitMs) == 1 && (room.revents & POLLOUT)) {
            continue;
        }
        return false;
    }
}

bool XoqCmdFrame::write(QIODevice *device, const QByteArray &message)
{
    const QByteArray frame = message + '\n';
    return device->write(frame) == frame.size();
}

bool XoqCmdFrame::writeWithFile(QLocalSocket *socket, const QByteArray &message,
                                const XoqCmdFile &file)
{
    if (!file.isOpen()) {
        return write(socket, message);
    }
    // The socket's own buffer goes out before the byte written beside it.
    if (socket->write(message) != message.size()) {
        return false;
    }
    while (socket->bytesToWrite() > 0) {
        socket->flush();
        if (socket->bytesToWrite() > 0 && !socket->waitForBytesWritten(kRoomWaitMs)) {
            return false;
        }
    }
    return sendByteWithFile(int(socket->socketDescriptor()), '\n', file.fd());
}

bool XoqCmdFrame::checkEnd(const QByteArray &message)
{
    if (message.endsWith('\n')) {
        return true;
    }
    qWarning() << "Something wrong cmd must end with a character \\n Command not sent";
    return false;
}
