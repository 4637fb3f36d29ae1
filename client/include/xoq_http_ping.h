#ifndef XOQ_HTTP_PING_H
#define XOQ_HTTP_PING_H

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QObject>

// The outcome of one ping: exactly one of the signals, once. A child of the network reply it
// watches (or, when no request could be built, of nobody and deleted after its signal).
class XoqHttpPingNetworkReply : public QObject {
    Q_OBJECT
  public:
    XoqHttpPingNetworkReply(QNetworkReply *reply, const QString &host, quint16 port);

    QString host() const { return m_host; }
    quint16 port() const { return m_port; }

  signals:
    void sigResponse(qlonglong requestTime);
    void sigNetworkError(QNetworkReply::NetworkError error);

  private:
    void onFinished(QNetworkReply *reply);

    const QString m_host;
    const quint16 m_port;
    QElapsedTimer m_elapsed;
};

namespace XoqHttpPing {

// Asks the server for "/server-info/version" over plain HTTP; any successful exchange counts
// as an answer, its body unread. The caller connects to the result's signals right away.
XoqHttpPingNetworkReply *sendRequest(const QString &host, quint16 port);

} // namespace XoqHttpPing

#endif
