#ifndef XOQ_SERVICE_CLIENT_H
#define XOQ_SERVICE_CLIENT_H
// The windowed program's connection to the service: connects, retries while the service cannot
// be reached, writes outgoing messages and hands every incoming one to the subclass.

#include "xoq_cmd_parser.h"
#include "xoq_service_native.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

using XoqUiSocketError = QAbstractSocket::SocketError;

class XoqServiceClient : public QObject, public XoqServiceNative {
    Q_OBJECT
  public:
    static constexpr quint16 kDefaultPort = 22142;
    static constexpr int kDefaultReconnectMs = 1000;

    explicit XoqServiceClient(const QString &serviceName, QObject *parent = nullptr);

    // Where the service listens; the loopback address and port 22142 unless a test moves it.
    void setServiceAddress(const QHostAddress &address, quint16 port);
    void setReconnectPeriod(int ms) { m_reconnectPeriod = ms; }
    bool isReconnecting() const { return m_reconnectTimer.isActive(); }
    bool isConnected() const { return m_sockCtl->state() == QAbstractSocket::ConnectedState; }

  signals:
    void ctlConnected();
    void ctlDisconnected();
    void ctlError(QString);
    void error(QString);
    void serviceInitialized();
    void sigTunTapError();
    void sigTunTapPresent();

  public slots:
    // Writes one message (a document ending in "}\n") and the newline that ends it on the wire;
    // dropped with a critical line while the socket is closed.
    void sendCmd(QString a_cmd);
    void init() override;
    // Drops whatever the socket is doing and makes one connection attempt.
    void connectToService();
    // Retries every reconnect period until connected; a running retry keeps its rhythm.
    void startReconnectingToService();

  protected slots:
    virtual void procCmdController(QByteArray a_cmd) = 0;

  private slots:
    void onCtlSocketConnected();
    void onCtlSocketError(XoqUiSocketError socketError);

  protected:
    int m_reconnectPeriod = kDefaultReconnectMs;
    QTimer m_reconnectTimer;
    QTcpSocket *m_sockCtl;
    QString m_serviceName;
    XoqCmdParser *m_parser;
    QHostAddress m_serviceAddress{QHostAddress::LocalHost};
    quint16 m_servicePort = kDefaultPort;
};

#endif
