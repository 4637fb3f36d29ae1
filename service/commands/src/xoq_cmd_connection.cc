#include "xoq_cmd_connection.h"

#include "xoq_cmd_frame.h"
#include "xoq_peer_uid.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QTimer>

bool XoqCmdConnection::systemPeerUid(const QLocalSocket &socket, uid_t *uid)
{
    return XoqPeerUid::ofConnection(int(socket.socketDescriptor()), uid);
}

XoqCmdConnection::XoqCmdConnection(QLocalSocket *socket, uid_t allowedUid, QObject *parent,
                                   PeerUidLookup peerUid)
    : QObject(parent), m_socket(socket), m_allowedUid(allowedUid), m_lookup(std::move(peerUid)),
      m_parser(new XoqCmdParser(socket, this))
{
    xoqRegisterCmdOrigin();
    m_socket->setParent(this);
    // The parser reads only what onReadyRead lets through.
    disconnect(m_socket, &QIODevice::readyRead, m_parser, nullptr);
    connect(m_parser, &XoqCmdParser::cmdReady, this,
            [this](const QByteArray &message) { emit cmdReady(message, this); });
    connect(m_socket, &QLocalSocket::disconnected, this, &XoqCmdConnection::onDisconnected);
}

namespace {

QElapsedTimer lastRefusalLine;
qint64 unloggedRefusals = 0;

} // namespace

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

void XoqCmdConnection::noteRefusal(const QString &reason)
{
    QElapsedTimer &lastLine = lastRefusalLine;
    qint64 &unlogged = unloggedRefusals;
    if (lastLine.isValid() && lastLine.elapsed() < 1000) {
        unlogged++;
        return;
    }
    lastLine.start();
    if (unlogged == 0) {
        qWarning().noquote() << "Command connection refused:" << reason;
    } else {
        qWarning().noquote() << "Command connection refused:" << reason << "(and" << unlogged
                             << "more since the last such line)";
    }
    unlogged = 0;
}

#ifdef XOQ_TEST_SEAMS
void XoqCmdConnection::forgetRefusals()
{
    lastRefusalLine.invalidate();
    unloggedRefusals = 0;
}
#endif

bool XoqCmdConnection::open()
{
    uid_t uid = kNoUser;
    const bool found = m_lookup && m_lookup(*m_socket, &uid);
    const QString why = refusal(found, uid, m_allowedUid);
    if (!why.isEmpty()) {
        noteRefusal(why);
    } else {
        m_peerUid = uid;
        m_open = true;
        connect(m_socket, &QIODevice::readyRead, this, &XoqCmdConnection::onReadyRead);
        // Bytes that came before the check are read as any others, once the caller is back.
        if (m_socket->bytesAvailable() > 0) {
            QTimer::singleShot(0, this, &XoqCmdConnection::onReadyRead);
        }
        return true;
    }
    m_socket->abort();
    return false;
}

void XoqCmdConnection::onReadyRead()
{
    if (!m_open) {
        return;
    }
    if (!m_firstByteSeen) {
        char first = 0;
        if (m_socket->peek(&first, 1) != 1) {
            return;
        }
        m_firstByteSeen = true;
        if (first != '{') {
            qWarning() << "Command connection closed: it does not begin with a command";
            close();
            return;
        }
    }
    m_parser->onCtlReadReady();
}

bool XoqCmdConnection::sendMessage(const QByteArray &message)
{
    if (!m_open || !XoqCmdFrame::checkEnd(message)) {
        return false;
    }
    if (m_socket->bytesToWrite() + message.size() + 1 > m_maxQueued) {
        qWarning() << "Command connection closed: its peer leaves" << m_socket->bytesToWrite()
                   << "bytes unread";
        close();
        return false;
    }
    const bool written = XoqCmdFrame::write(m_socket, message);
    m_socket->flush();
    return written;
}

void XoqCmdConnection::close()
{
    m_socket->abort();
    onDisconnected();
}

void XoqCmdConnection::onDisconnected()
{
    if (!m_open) {
        return;
    }
    m_open = false;
    emit closed(this);
}
