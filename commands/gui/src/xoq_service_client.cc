/*
 * Keeps one socket to the service and retries until it connects. A socket error starts a repeating
 * timer, each timeout makes a fresh attempt, and the connected signal stops the timer. Received
 * bytes pass through the parser to procCmdController, while sendCmd frames what goes out.
 */
#include "xoq_service_client.h"

#include "xoq_cmd_frame.h"

#include <QDebug>

XoqServiceClient::XoqServiceClient(const QString &a_serviceName, QObject *parent)
    : QObject(parent), m_sockCtl(new QTcpSocket(this)), m_serviceName(a_serviceName),
      m_parser(new XoqCmdParser(m_sockCtl, this))
{
    connect(m_parser, &XoqCmdParser::cmdReady, this, &XoqServiceClient::procCmdController);
    connect(m_sockCtl, &QAbstractSocket::errorOccurred, this, &XoqServiceClient::onCtlSocketError);
    connect(m_sockCtl, &QAbstractSocket::connected, this, &XoqServiceClient::onCtlSocketConnected);
    connect(m_sockCtl, &QAbstractSocket::disconnected, this, &XoqServiceClient::ctlDisconnected);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &XoqServiceClient::connectToService);
}

void XoqServiceClient::setServiceAddress(const QHostAddress &address, quint16 port)
{
    // Takes effect at the next connectToService(); a connection already made stays where it is.
    m_serviceAddress = address;
    m_servicePort = port;
}

void XoqServiceClient::sendCmd(QString a_cmd)
{
    if (!m_sockCtl->isWritable()) {
        qCritical() << "Can't send command. Socket is not writable";
        return;
    }
    XoqCmdFrame::write(m_sockCtl, a_cmd.toUtf8());
}

void XoqServiceClient::init()
{
    qDebug() << "[XoqServiceClient::init]";
    XoqServiceNative::init();
    emit serviceInitialized();
}

void XoqServiceClient::connectToService()
{
    // connectToHost() refuses a socket that is still connecting or connected, so the old attempt
    // is cut first. An attempt still pending when the timer fires, after 1000 ms by default, ends
    // here too.
    m_sockCtl->abort();
    m_sockCtl->connectToHost(m_serviceAddress, m_servicePort, QIODevice::ReadWrite);
}

void XoqServiceClient::startReconnectingToService()
{
    // Failed attempts come back here through onCtlSocketError; calling start() on a running timer
    // would begin its period anew.
    if (m_reconnectTimer.isActive()) {
        return;
    }
    qInfo() << "Start trying to reconnect to service";
    m_reconnectTimer.start(m_reconnectPeriod);
}

void XoqServiceClient::onCtlSocketConnected()
{
    // During a retry, directly connected receivers still see isReconnecting() true, since the
    // timer stops only afterwards.
    emit ctlConnected();
    if (m_reconnectTimer.isActive()) {
        qInfo() << "Connect timer stopped";
        m_reconnectTimer.stop();
    }
}

void XoqServiceClient::onCtlSocketError(XoqUiSocketError)
{
    qDebug() << "onCtlSocketError() sockCtl->errorString() == " << m_sockCtl->errorString();
    emit ctlError(m_sockCtl->errorString());
    if (m_sockCtl->state() != QAbstractSocket::ConnectedState) {
        startReconnectingToService();
    }
}
