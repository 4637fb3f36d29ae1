/*
 * Keeps a local socket connection to the service, sends commands over it and hands incoming data
 * to the parser. A new connection counts for nothing until the user id at its other end is
 * accepted; m_trusted records that and gates both sending and reading. A socket error that leaves
 * the link down, a refused peer or a half-sent command starts a timer, whose timeouts call
 * connectToService until a peer is accepted.
 */
#include "xoq_service_client.h"

#include "xoq_cmd_channel_path.h"
#include "xoq_cmd_frame.h"
#include "xoq_peer_uid.h"

#include <QDebug>

#include <unistd.h>

XoqServiceClient::XoqServiceClient(const QString &a_serviceName, QObject *parent)
    : QObject(parent), m_sockCtl(new QLocalSocket(this)), m_serviceName(a_serviceName),
      m_parser(new XoqCmdParser(m_sockCtl, this)), m_servicePath(XoqCmdChannelPath::socketPath())
{
    // Nothing is read before the peer is checked: the parser reads only what onCtlReadyRead
    // lets through. It forgets a lost connection's tail by itself.
    disconnect(m_sockCtl, &QIODevice::readyRead, m_parser, nullptr);
    connect(m_sockCtl, &QIODevice::readyRead, this, &XoqServiceClient::onCtlReadyRead);
    connect(m_parser, &XoqCmdParser::cmdReady, this, &XoqServiceClient::procCmdController);
    connect(m_sockCtl, &QLocalSocket::errorOccurred, this, &XoqServiceClient::onCtlSocketError);
    connect(m_sockCtl, &QLocalSocket::connected, this, &XoqServiceClient::onCtlSocketConnected);
    connect(m_sockCtl, &QLocalSocket::disconnected, this,
            &XoqServiceClient::onCtlSocketDisconnected);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &XoqServiceClient::connectToService);
}

QString XoqServiceClient::untrustedPeerText()
{
    return tr("The service's channel is held by another user's program. Nothing was sent to it; "
              "waiting for the real service.");
}

void XoqServiceClient::sendCmd(QString a_cmd)
{
    sendCmdWithFile(a_cmd.toUtf8(), XoqCmdFile());
}

void XoqServiceClient::sendCmdWithFile(const QByteArray &cmd, const XoqCmdFile &file)
{
    // A command given before the peer is accepted is dropped, not queued, and the caller learns of
    // it through the log alone. Callers should wait for ctlConnected.
    if (!m_trusted || !m_sockCtl->isWritable()) {
        qCritical() << "Can't send command. Socket is not writable";
        return;
    }
    if (!XoqCmdFrame::writeWithFile(m_sockCtl, cmd, file)) {
        // Some of a frame may be out: the service would read the next command as its rest.
        // Drop the link; the window shows it broken and connects again.
        qCritical() << "Command not sent whole, link dropped:" << m_sockCtl->errorString();
        m_sockCtl->abort();
        // onCtlSocketDisconnected reports a loss but starts no timer, so the retry has to be
        // started here.
        startReconnectingToService();
    }
}

void XoqServiceClient::init()
{
    qDebug() << "[XoqServiceClient::init]";
    XoqServiceNative::init();
    emit serviceInitialized();
}

void XoqServiceClient::connectToService()
{
    // Cleared before the abort, so that dropping the old link here is not announced as
    // ctlDisconnected and the next peer starts unaccepted.
    m_trusted = false;
    m_sockCtl->abort();
    m_sockCtl->connectToServer(m_servicePath, QIODevice::ReadWrite);
}

void XoqServiceClient::startReconnectingToService()
{
    // Starting a running QTimer begins its interval anew, so repeated errors could keep pushing
    // the next attempt back.
    if (m_reconnectTimer.isActive()) {
        return;
    }
    qInfo() << "Start trying to reconnect to service";
    m_reconnectTimer.start(m_reconnectPeriod);
}

bool XoqServiceClient::peerIsTrusted()
{
    uid_t uid = uid_t(-1);
    // A peer whose user id cannot be read is refused.
    if (!XoqPeerUid::ofConnection(int(m_sockCtl->socketDescriptor()), &uid)) {
        return false;
    }
    // For a window run by user 1000, peers with id 0 or 1000 pass and 1001 is refused.
    return uid == 0 || uid == ::getuid();
}

void XoqServiceClient::refusePeer()
{
    // The retries would repeat this warning each time, so it is logged once until a peer is
    // accepted. The error signal below is still emitted for each refusal.
    if (!m_refusalReported) {
        qWarning() << "The command channel" << m_servicePath
                   << "is held by neither root nor this user: nothing sent, retrying";
        m_refusalReported = true;
    }
    m_sockCtl->abort();
    emit error(untrustedPeerText());
    startReconnectingToService();
}

void XoqServiceClient::onCtlSocketConnected()
{
    if (!peerIsTrusted()) {
        refusePeer();
        return;
    }
    // Set before ctlConnected is emitted, so a directly connected slot can already send a command.
    m_trusted = true;
    m_refusalReported = false;
    emit ctlConnected();
    if (m_reconnectTimer.isActive()) {
        qInfo() << "Connect timer stopped";
        m_reconnectTimer.stop();
    }
    // Data that arrived before the check was left unread by onCtlReadyRead, and readyRead is not
    // repeated for it. Without this call it would wait until more data came.
    if (m_sockCtl->bytesAvailable() > 0) {
        onCtlReadyRead();
    }
}

void XoqServiceClient::onCtlSocketDisconnected()
{
    // A refused or never accepted connection had no ctlConnected, so its end is not announced
    // either.
    if (!m_trusted) {
        return;
    }
    m_trusted = false;
    emit ctlDisconnected();
}

void XoqServiceClient::onCtlReadyRead()
{
    if (m_trusted) {
        m_parser->onCtlReadReady();
    }
}

void XoqServiceClient::onCtlSocketError(QLocalSocket::LocalSocketError)
{
    qDebug() << "onCtlSocketError() sockCtl->errorString() == " << m_sockCtl->errorString();
    emit ctlError(m_sockCtl->errorString());
    // An error on a link that is still up is reported without starting a reconnect.
    if (m_sockCtl->state() != QLocalSocket::ConnectedState) {
        startReconnectingToService();
    }
}
