/*
 * Serves one client of the command channel over a socket. open() must come first: it checks the
 * peer's uid and only then lets reading start. Incoming bytes go from onReadable() through the
 * cutter, which splits them into messages, to deliver(), which emits each with any file passed
 * along. Outgoing messages join one queue that is written at once as far as the socket takes it,
 * the rest when it is writable again. Both directions end in close().
 */
#include "xoq_cmd_connection.h"

#include "xoq_cmd_frame.h"
#include "xoq_peer_uid.h"

#include <QDebug>
#include <QPointer>
#include <QVector>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// What one read takes at most; the notifier comes back for the rest.
constexpr size_t kReadChunk = 65536;
// Files one read takes beside its bytes; the kernel closes any further ones itself.
constexpr int kMaxFilesPerRead = 4;

} // namespace

bool XoqCmdConnection::systemPeerUid(int fd, uid_t *uid)
{
    return XoqPeerUid::ofConnection(fd, uid);
}

XoqCmdConnection::XoqCmdConnection(int fd, uid_t allowedUid, QObject *parent, PeerUidLookup peerUid)
    : QObject(parent), m_fd(fd), m_allowedUid(allowedUid), m_lookup(std::move(peerUid)),
      m_readable(fd, QSocketNotifier::Read), m_writable(fd, QSocketNotifier::Write)
{
    xoqRegisterCmdOrigin();
    // Nothing is read before open() has checked the peer.
    m_readable.setEnabled(false);
    // An idle socket is nearly always writable, so this notifier would otherwise fire without
    // pause.
    m_writable.setEnabled(false);
    connect(&m_readable, &QSocketNotifier::activated, this, &XoqCmdConnection::onReadable);
    connect(&m_writable, &QSocketNotifier::activated, this, &XoqCmdConnection::onWritable);
}

XoqCmdConnection::~XoqCmdConnection() = default;

// Gives the reason to refuse a peer, or an empty text to let it in. Root passes whenever its uid
// was found; with allowedUid at kNoUser nobody else does. With 1000 allowed, 1000 passes and 1001
// gives "uid 1001 is not allowed".
QString XoqCmdConnection::refusal(bool found, uid_t uid, uid_t allowedUid)
{
    if (!found) {
        return QStringLiteral("its owner cannot be found");
    }
    if (uid != 0 && (allowedUid == kNoUser || uid != allowedUid)) {
        return QStringLiteral("uid %1 is not allowed").arg(uid);
    }
    return QString();
}

bool XoqCmdConnection::open(XoqCmdRefusalLog &refusals)
{
    uid_t uid = kNoUser;
    const bool found = m_lookup && m_lookup(m_fd.get(), &uid);
    const QString why = refusal(found, uid, m_allowedUid);
    if (!why.isEmpty()) {
        refusals.note(why);
        // The socket is dropped without closed() being emitted; the caller learns of the refusal
        // from the return value alone.
        m_fd.reset();
        return false;
    }
    m_peerUid = uid;
    m_open = true;
    // Bytes that came before the check are read as any others, once the caller is back.
    m_readable.setEnabled(true);
    return true;
}

// Gives a file only while cmdReady is being handled, since deliver() clears it afterwards. An
// origin that is not such a connection gives an empty one.
XoqCmdFile XoqCmdConnection::messageFileOf(XoqCmdOrigin origin)
{
    const auto *connection = qobject_cast<const XoqCmdConnection *>(origin);
    return connection ? connection->messageFile() : XoqCmdFile();
}

void XoqCmdConnection::onReadable()
{
    if (!m_open) {
        return;
    }
    QByteArray bytes(int(kReadChunk), Qt::Uninitialized);
    iovec data{bytes.data(), kReadChunk};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFilesPerRead)];
    msghdr msg{};
    msg.msg_iov = &data;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    // Close-on-exec is set as the descriptors arrive, leaving no moment in which a program started
    // by the service could inherit them.
    const ssize_t got = ::recvmsg(m_fd.get(), &msg, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
        return;
    }
    // Every file that came is owned at once, so none stays open whatever happens below.
    XoqCmdFile passed;
    for (cmsghdr *c = CMSG_FIRSTHDR(&msg); got > 0 && c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) {
            continue;
        }
        // The count comes from the header's length: with 4-byte ints, 8 bytes of data mean two
        // files. The last one read is the one kept.
        const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
            passed = XoqCmdFile(fd);
        }
    }
    // Zero means the peer has ended its side; the errors that merely ask for another try have
    // already returned above.
    if (got <= 0) {
        close();
        return;
    }
    bytes.truncate(int(got));
    if (!m_firstByteSeen) {
        m_firstByteSeen = true;
        if (bytes.at(0) != '{') {
            qWarning() << "Command connection closed: it does not begin with a command";
            close();
            return;
        }
    }
    m_cutter.append(bytes);
    deliver(passed);
}

// Emits every message this read completed and gives the file to the last: of three messages, only
// the third carries it. All are cut out before the first emit, because a receiver may delete this
// object. Returns false once the connection is closed or gone, dropping the messages left.
bool XoqCmdConnection::deliver(XoqCmdFile passed)
{
    QVector<QByteArray> messages;
    QByteArray message;
    while (m_cutter.next(&message)) {
        messages.append(message);
    }
    m_cutter.settle();
    const QPointer<XoqCmdConnection> self(this);
    for (int i = 0; i < messages.size(); ++i) {
        m_messageFile = i == messages.size() - 1 ? passed : XoqCmdFile();
        emit cmdReady(messages[i], this);
        // The receiver may have closed the connection or dropped this object.
        if (!self) {
            return false;
        }
        m_messageFile = XoqCmdFile();
        if (!m_open) {
            return false;
        }
    }
    return true;
}

bool XoqCmdConnection::sendMessage(const QByteArray &message)
{
    if (!m_open || !XoqCmdFrame::checkEnd(message)) {
        return false;
    }
    // The 1 is for the newline that ends each message. A peer that stops reading is closed rather
    // than letting the queue grow past the limit.
    if (m_queued.size() + message.size() + 1 > m_maxQueued) {
        qWarning() << "Command connection closed: its peer leaves" << m_queued.size()
                   << "bytes unread";
        close();
        return false;
    }
    m_queued += message;
    m_queued += '\n';
    if (!writeQueued()) {
        close();
        return false;
    }
    return true;
}

// Sends until the queue is empty or the socket is full; both count as success. If 4 of 10 bytes go
// out, the other 6 stay at the front for the next turn. False means the connection has failed and
// the caller must close it.
bool XoqCmdConnection::writeQueued()
{
    while (!m_queued.isEmpty()) {
        const ssize_t sent = ::send(m_fd.get(), m_queued.constData(), size_t(m_queued.size()),
                                    MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            m_queued.remove(0, int(sent));
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_writable.setEnabled(true);
            return true;
        } else {
            return false;
        }
    }
    m_writable.setEnabled(false);
    return true;
}

void XoqCmdConnection::onWritable()
{
    if (m_open && !writeQueued()) {
        close();
    }
}

// May be called repeatedly: closed() is emitted only on the step from open to closed. That emit
// comes last, and callers touch no member after close(), as a receiver may drop the object.
void XoqCmdConnection::close()
{
    m_readable.setEnabled(false);
    m_writable.setEnabled(false);
    m_fd.reset();
    m_queued.clear();
    if (!m_open) {
        return;
    }
    m_open = false;
    emit closed(this);
}
