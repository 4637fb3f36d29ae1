#include "xoq_cmd_channel_server.h"

#include <QDebug>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

#include "xoq_cmd_channel_path.h"
#include "xoq_cmd_connection.h"
#include "xoq_cmd_frame.h"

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
}

bool XoqCmdChannelServer::listen(const QString &path)
{
    QString why;
    const int fd = XoqCmdChannelPath::prepareFolder(QFileInfo(path).path(), &why)
                       ? XoqCmdChannelPath::listen(path, &why)
                       : -1;
    if (fd < 0) {
        qCritical() << QString("Can't listen on %1: %2").arg(path, why);
        return false;
    }
    auto listener = std::make_unique<QLocalServer>();
    if (!listener->listen(fd)) {
        qCritical() << QString("Can't listen on %1: %2").arg(path, listener->errorString());
        ::close(fd);
        return false;
    }
    qDebug() << "Listen for UI on local socket" << path;
    connect(listener.get(), &QLocalServer::newConnection, this,
            &XoqCmdChannelServer::onNewConnection);
    m_listener = std::move(listener);
    return true;
}

QString XoqCmdChannelServer::listenPath() const
{
    return m_listener ? m_listener->fullServerName() : QString();
}

void XoqCmdChannelServer::onNewConnection()
{
    while (QLocalSocket *socket = m_listener->nextPendingConnection()) {
        qDebug() << "New connect from UI";
        auto *connection = new XoqCmdConnection(socket, m_allowedUid, this);
        connection->setMaxQueued(m_maxQueued);
        if (!connection->open()) {
            connection->deleteLater();
            continue;
        }
        connect(connection, &XoqCmdConnection::cmdReady, &m_controller,
                &XoqJsonCmdController::handleCmd);
        connect(connection, &XoqCmdConnection::closed, this,
                &XoqCmdChannelServer::onConnectionClosed);
        m_connections.append(connection);
    }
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
