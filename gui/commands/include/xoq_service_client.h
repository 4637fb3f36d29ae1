#ifndef XOQ_SERVICE_CLIENT_H
#define XOQ_SERVICE_CLIENT_H
// The windowed program's connection to the service: connects, retries while the service cannot
// be reached, writes outgoing messages and hands every incoming one to the subclass. Before a
// single byte goes either way it checks who listens: the account and password go only to a
// socket held by root (or by this very user, who can read this window anyway); any other is
// dropped at once and the user is told why.

#include "xoq_cmd_file.h"
#include "xoq_cmd_parser.h"
#include "xoq_service_native.h"

#include <QLocalSocket>
#include <QObject>
#include <QTimer>

class XoqServiceClient : public QObject, public XoqServiceNative {
    Q_OBJECT
  public:
    static constexpr int kDefaultReconnectMs = 1000;

    explicit XoqServiceClient(const QString &serviceName, QObject *parent = nullptr);

    // Where the service listens; the Linux layer's command channel unless a test moves it.
    void setServicePath(const QString &path) { m_servicePath = path; }
    QString servicePath() const { return m_servicePath; }
    void setReconnectPeriod(int ms) { m_reconnectPeriod = ms; }
    bool isReconnecting() const { return m_reconnectTimer.isActive(); }
    // Connected to a service whose owner was checked.
    bool isConnected() const { return m_trusted; }

    // The message shown when the socket's owner is not the system's.
    static QString untrustedPeerText();

  signals:
    void ctlConnected();
    void ctlDisconnected();
    void ctlError(QString);
    // Something the user should read, in their language.
    void error(QString);
    void serviceInitialized();
    void sigTunTapError();
    void sigTunTapPresent();

  public slots:
    // Writes one message (a document ending in "}\n") and the newline that ends it on the wire;
    // dropped with a critical line unless a checked service is connected.
    void sendCmd(QString a_cmd);
    // The same with an open file passed beside the message.
    void sendCmdWithFile(const QByteArray &cmd, const XoqCmdFile &file);
    void init() override;
    // Drops whatever the socket is doing and makes one connection attempt.
    void connectToService();
    // Retries every reconnect period until connected; a running retry keeps its rhythm.
    void startReconnectingToService();

  protected slots:
    virtual void procCmdController(QByteArray a_cmd) = 0;

  private slots:
    void onCtlSocketConnected();
    void onCtlSocketDisconnected();
    void onCtlSocketError(QLocalSocket::LocalSocketError socketError);
    void onCtlReadyRead();

  protected:
    int m_reconnectPeriod = kDefaultReconnectMs;
    QTimer m_reconnectTimer;
    QLocalSocket *m_sockCtl; // a child of this object
    QString m_serviceName;
    XoqCmdParser *m_parser; // a child of this object
    QString m_servicePath;

  private:
    // Whether the far end is root's or this user's, by the kernel's record of it.
    [[nodiscard]] bool peerIsTrusted();
    void refusePeer();

    bool m_trusted = false;
    bool m_refusalReported = false;
};

#endif
