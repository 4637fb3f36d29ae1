#ifndef XOQ_CMD_CONNECTION_H
#define XOQ_CMD_CONNECTION_H
// One windowed program's connection as the service holds it. The service is root and its socket
// is open to every local process, so the connection keeps the service's own rules: only root or
// the user allowed at installation may talk to it (by the credentials the kernel took when the
// peer connected), a connection that does not begin with a message is closed before any of its
// bytes reach a command, and a peer that stops reading is dropped before its unread answers grow
// without bound. The shared cutter's habit of stepping over junk suits the windowed program,
// which trusts its service, but not this side.
//
// The socket is read here rather than through Qt's local socket, which reads with plain reads:
// those would drop a file the window passes beside a message (its own log, for a bug report).

#include "xoq_cmd_abstract.h"
#include "xoq_cmd_cutter.h"
#include "xoq_cmd_file.h"
#include "xoq_cmd_refusal_log.h"
#include "xoq_fd.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <sys/types.h>

class XoqCmdConnection : public QObject {
    Q_OBJECT
  public:
    // Stands for "no user allowed besides root".
    static constexpr uid_t kNoUser = uid_t(-1);

    // What may wait unsent for a peer before the connection is closed: far above any answer
    // (the servers list is the largest), far below what would hurt the service.
    static constexpr qint64 kDefaultMaxQueued = 4 * 1024 * 1024;

    // Finds the uid at the peer's end of the connected socket fd; false when it cannot be found.
    using PeerUidLookup = std::function<bool(int fd, uid_t *uid)>;
    // The kernel's credentials of the socket's peer.
    [[nodiscard]] static bool systemPeerUid(int fd, uid_t *uid);
    // Why a peer may not talk to the service, given whether its uid was found and which it is;
    // empty for root and the allowed user, who may.
    static QString refusal(bool found, uid_t uid, uid_t allowedUid);

    // Takes the connected, non-blocking stream socket fd over; it is closed with this object.
    XoqCmdConnection(int fd, uid_t allowedUid, QObject *parent = nullptr,
                     PeerUidLookup peerUid = systemPeerUid);
    ~XoqCmdConnection() override;

    void setMaxQueued(qint64 bytes) { m_maxQueued = bytes; }

    // Checks who is at the other end and starts reading. False, with the socket closed and the
    // refusal noted in refusals, when the peer cannot be identified or is neither root nor the
    // allowed user.
    [[nodiscard]] bool open(XoqCmdRefusalLog &refusals);
    bool isOpen() const { return m_open; }
    uid_t peerUid() const { return m_peerUid; }

    // The file the peer passed with the message cmdReady hands on, while it does; empty at any
    // other time and for a message that brought none. A passed file goes with the last message
    // that the read bringing it completes, and is closed when no message takes it.
    XoqCmdFile messageFile() const { return m_messageFile; }
    // The file that came with the message of origin while it is handled, when origin is a
    // connection of this kind; empty otherwise.
    static XoqCmdFile messageFileOf(XoqCmdOrigin origin);

    // Writes one message and its closing newline. A message that does not end in a newline is
    // refused; so is any message once the connection is closed. A message that would leave more
    // than the cap unsent closes the connection instead.
    [[nodiscard]] bool sendMessage(const QByteArray &message);
    // Closes the socket; closed() follows once.
    void close();

  signals:
    // One complete message, with this connection as its origin.
    void cmdReady(QByteArray ba, XoqCmdOrigin origin);
    // The connection is over, by the peer or by a broken rule; emitted once.
    void closed(XoqCmdConnection *connection);

  private:
    void onReadable();
    void onWritable();
    // Writes what the socket takes of the queue; false when the peer is gone.
    bool writeQueued();
    // Hands on every message the cutter holds; false when a receiver closed the connection.
    bool deliver(XoqCmdFile passed);

    // Closed after the notifiers that watch it have gone.
    XoqFd m_fd;
    const uid_t m_allowedUid;
    qint64 m_maxQueued = kDefaultMaxQueued;
    const PeerUidLookup m_lookup;
    QSocketNotifier m_readable;
    QSocketNotifier m_writable;
    XoqCmdCutter m_cutter;
    QByteArray m_queued;
    XoqCmdFile m_messageFile;
    uid_t m_peerUid = kNoUser;
    bool m_open = false;
    bool m_firstByteSeen = false;
};

#endif
