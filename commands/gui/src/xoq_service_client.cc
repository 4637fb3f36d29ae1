#include "xoq_service_client.h"

#include "xoq_cmd_frame.h"

#include <QDebug>

XoqServiceClient::XoqServiceClient(const QString &a_serviceName, QObject *parent)
    : QObject(parent), sockCtl(new QTcpSocket(this)), serviceName(a_serviceName),
      parser(new XoqCmdParser(sockCtl, this))
{
    connect(parser, &XoqCmdParser::cmdReady, this, &XoqServiceClient::procCmdController);
    connect(sockCtl, &QAbstractSocket::errorOccurred, this, &XoqServiceClient::onCtlSocketError);
    connect(sockCtl, &QAbstractSocket::connected, this, &XoqServiceClient::onCtlSocketConnected);
    connect(sockCtl, &QAbstractSocket::disconnected, this, &XoqServiceClient::ctlDisconnected);
    connect(&reconnectTimer, &QTimer::timeout, this, &XoqServiceClient::connectToService);
}

void XoqServiceClient::setServiceAddress(const QHostAddress &address, quint16 port)
{
    serviceAddress = address;
    servicePort = port;
}

void XoqServiceClient::sendCmd(QString a_cmd)
{
    if (!sockCtl->isWritable()) {
        qCritical() << "Can't send command. Socket is not writable";
        return;
    }
    XoqCmdFrame::write(sockCtl, a_cmd.toUtf8());
}

void XoqServiceClient::init()
{
    qDebug() << "[XoqServiceClient::init]";
    XoqServiceNative::init();
    emit serviceInitialized();
}

void XoqServiceClient::connectToService()
{
    sockCtl->abort();
    sockCtl->connectToHost(serviceAddress, servicePort, QIODevice::ReadWrite);
}

void XoqServiceClient::startReconnectingToService()
{
    if (reconnectTimer.isActive()) {
        return;
    }
    qInfo() << "Start trying to reconnect to service";
    reconnectTimer.start(reconnectPeriod);
}

void XoqServiceClient::onCtlSocketConnected()
{
    emit ctlConnected();
    if (reconnectTimer.isActive()) {
        qInfo() << "Connect timer stopped";
        reconnectTimer.stop();
    }
}

void XoqServiceClient::onCtlSocketError(XoqUiSocketError)
{
    qDebug() << "onCtlSocketError() sockCtl->errorString() == " << sockCtl->errorString();
    emit ctlError(sockCtl->errorString());
    if (sockCtl->state() != QAbstractSocket::ConnectedState) {
        startReconnectingToService();
    }
}
