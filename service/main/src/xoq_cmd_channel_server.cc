#include "xoq_cmd_channel_server.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

#include "xoq_cmd_channel_path.h"
#include "xoq_cmd_connection.h"
#include "xoq_cmd_frame.h"
#include "xoq_peer_uid.h"

namespace {

// Accepts taken in one turn of the event loop before the admitted connections' own bytes get
// theirs, under a flood that never lets the backlog run dry.
constexpr int kAcceptsPerTurn = 1024;
// How long accepting rests when the process or the system has no descriptor left; the peers
// wait in the backlog meanwhile.
constexpr int kOutOfDescriptorsPauseMs = 100;

} // namespace

XoqCmdChannelServer::XoqCmdChannelServer(uid_t allowedUid, qint64 maxQueued, int nodeListTimeoutMs,
                                         QObject *parent)
    : QObject(parent), m_allowedUid(allowedUid), m_maxQueued(maxQueued),
      m_commands(nodeListTimeoutMs)
{
    connect(&m_controller, &XoqJsonCmdController::sendXoqCmd, this,
            &XoqCmdChannelServer::sendToAll);
    connect(&m_controller, &XoqJsonCmdController::sendXoqCmdTo, this, &XoqCmdChannelServer::sendTo);
    for (XoqCmdAbstract *cmd : std::initializer_list<XoqCmdAbstract *>{
             &m_commands.states, &m_commands.connect, &m_commands.auth, &m_commands.userData,
             &m_commands.sendBugReport, &m_commands.signUp, &m_commands.lastConnectionData,
             &m_commands.tunTap, &m_commands.pingServer, &m_commands.stats, &m_commands.serversList,
             &m_commands.news, &m_commands.serverData, &m_commands.androidTunnel}) {
        m_controller.addNewHandler(cmd);
    }
}

XoqCmdChannelServer::~XoqCmdChannelServer()
{
    // A connection that goes now must not come back to a server on its way out.
    for (XoqCmdConnection *c : qAsConst(m_connections)) {
        c->disconnect(this);
    }
    qDeleteAll(m_connections);
    stopListening();
}

void XoqCmdChannelServer::stopListening()
{
    m_acceptReady.reset();
    if (m_listenFd.valid()) {
        m_listenFd.reset();
        // A window that looks finds no socket rather than one nobody answers on.
        ::unlink(QFile::encodeName(m_listenPath).constData());
    }
    m_listenPath.clear();
}

bool XoqCmdChannelServer::listen(const QString &path)
{
    stopListening();
    QString why;
    const int fd = XoqCmdChannelPath::prepareFolder(QFileInfo(path).path(), &why)
                       ? XoqCmdChannelPath::listen(path, &why)
                       : -1;
    if (fd < 0) {
        qCritical() << QString("Can't listen on %1: %2").arg(path, why);
        return false;
    }
    m_listenFd.reset(fd);
    m_listenPath = path;
    m_acceptReady = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_acceptReady.get(), &QSocketNotifier::activated, this,
            &XoqCmdChannelServer::onListenerReady);
    qDebug() << "Listen for UI on local socket" << path;
    return true;
}

void XoqCmdChannelServer::setAllowedUid(uid_t uid)
{
    if (uid == m_allowedUid) {
        return;
    }
    m_allowedUid = uid;
    const QList<XoqCmdConnection *> connections = m_connections;
    for (XoqCmdConnection *c : connections) {
        if (c->peerUid() != 0 && c->peerUid() != uid) {
            qInfo() << "uid" << c->peerUid() << "is no longer allowed, its connection is closed";
            c->close();
        }
    }
}

QString XoqCmdChannelServer::listenPath() const
{
    return m_listenPath;
}

// Any local process may connect, as fast as it likes. A peer that may not talk costs an accept,
// a look at its credentials and a close, and leaves no line of its own in the log: the backlog
// drains as fast as a flood fills it, and the allowed user's connect finds room.
void XoqCmdChannelServer::onListenerReady()
{
    for (int taken = 0; taken < kAcceptsPerTurn; ++taken) {
        XoqFd fd(::accept4(m_listenFd.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd.valid()) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The notifier would fire again at once: rest a little, then drain on.
                m_refusals.note(
                    QStringLiteral("no descriptor left (%1)").arg(std::strerror(errno)));
                m_acceptReady->setEnabled(false);
                QTimer::singleShot(kOutOfDescriptorsPauseMs, this, [this] {
                    if (m_acceptReady) {
                        m_acceptReady->setEnabled(true);
                    }
                });
            }
            return;
        }
        uid_t uid = XoqCmdConnection::kNoUser;
        const bool found = XoqPeerUid::ofConnection(fd.get(), &uid);
        const QString why = XoqCmdConnection::refusal(found, uid, m_allowedUid);
        if (!why.isEmpty()) {
            m_refusals.note(why);
            continue;
        }
        if (admit(fd.release())) {
            qDebug() << "New connect from UI, uid" << uid;
        }
    }
}

bool XoqCmdChannelServer::admit(int fd)
{
    auto *connection = new XoqCmdConnection(fd, m_allowedUid, this);
    connection->setMaxQueued(m_maxQueued);
    // The connection holds the rule too, and asks the kernel once more.
    if (!connection->open(m_refusals)) {
        connection->deleteLater();
        return false;
    }
    connect(connection, &XoqCmdConnection::cmdReady, &m_controller,
            &XoqJsonCmdController::handleCmd);
    connect(connection, &XoqCmdConnection::closed, this, &XoqCmdChannelServer::onConnectionClosed);
    m_connections.append(connection);
    return true;
}

void XoqCmdChannelServer::onConnectionClosed(XoqCmdConnection *connection)
{
    qDebug() << "UI client disconnected";
    m_connections.removeAll(connection);
    connection->deleteLater();
}

void XoqCmdChannelServer::sendToAll(const QByteArray &cmd)
{
    if (!XoqCmdFrame::checkEnd(cmd)) {
        return;
    }
    // A connection past its cap is closed and leaves the list while this goes on.
    const QList<XoqCmdConnection *> connections = m_connections;
    for (XoqCmdConnection *c : connections) {
        // One that cannot take it is closed (or was already): the others still get it.
        (void)c->sendMessage(cmd);
    }
}

void XoqCmdChannelServer::sendTo(XoqCmdOrigin origin, const QByteArray &cmd)
{
    if (!XoqCmdFrame::checkEnd(cmd)) {
        return;
    }
    for (XoqCmdConnection *c : qAsConst(m_connections)) {
        if (c == origin) {
            if (!c->sendMessage(cmd)) {
                qWarning() << "The connection an answer was meant for took none; answer dropped";
            }
            return;
        }
    }
    qWarning() << "The connection an answer was meant for is gone; answer dropped";
}
