#ifndef XOQ_CONNECT_CLIENT_H
#define XOQ_CONNECT_CLIENT_H

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QVector>

// Request headers in the order they are sent: (name, value) pairs.
using XoqHeaderList = QVector<QPair<QString, QString>>;

// The program's one HTTP client. It builds "scheme://host:port/path" requests, sends GET or
// POST, bounds every reply body and deletes every finished reply after its own handlers ran.
// Whoever keeps a reply pointer may use it only until then.
class XoqConnectClient : public QObject {
    Q_OBJECT
  public:
    // Body limit of every reply unless its caller sets another (XoqReplyBodyLimit).
    static constexpr qint64 kDefaultBodyLimit = 4 * 1024 * 1024;

    static XoqConnectClient *instance();
    explicit XoqConnectClient(QObject *parent = nullptr);

    // The reply of the request, or null when the request could not be built ("Bad URL": a host
    // that is not a plain host name or address; "Bad header": a header that is not printable
    // ASCII, so nothing from outside can add lines to a request).
    QNetworkReply *requestGet(const QString &host, quint16 port, const QString &path, bool https,
                              const XoqHeaderList *headers = nullptr);
    QNetworkReply *requestPost(const QString &host, quint16 port, const QString &path,
                               const QByteArray &body, bool https,
                               const XoqHeaderList *headers = nullptr);

    // Whether a text may stand in a request header: printable ASCII only, no line breaks.
    static bool isSafeHeaderValue(const QString &value);
    static bool isSafeHeaderValue(const QByteArray &value);

    QNetworkAccessManager *manager() const { return m_manager; }

  public slots:
    // Aborts every pending request (each finishes with the cancellation error) and replaces
    // the access manager.
    void restart();

  private slots:
    void finished(QNetworkReply *reply);

  private:
    [[nodiscard]] bool buildRequest(QNetworkRequest &request, const QString &host, quint16 port,
                                    const QString &path, bool https,
                                    const XoqHeaderList *headers) const;
    QNetworkReply *track(QNetworkReply *reply);
    void createManager();

    QPointer<QNetworkAccessManager> m_manager;
};

#endif
