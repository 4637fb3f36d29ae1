#ifndef XOQ_SESSION_H
#define XOQ_SESSION_H

#include <memory>

#include <QJsonDocument>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>

#include "xoq_connect_client.h"
#include "xoq_crypt.h"
#include "xoq_reply_guards.h"
#include "xoq_session_urls.h"

class QXmlStreamReader;

// The encrypted HTTP session with the provider's servers: an MSRLN key exchange and the login
// at a control server (CDB), whose session is then kept aside for the requests that belong to
// it (logout, receipts back, bug reports) while the current session moves on to a VPN node for
// its own key exchange and the stream-open request. Also sends the sign-up to the product's web
// site and pulls the news from a control server.
//
// Every answer is read from the reply that emitted it; an answer to a key exchange that a newer
// one has replaced is dropped, so a stale server message never meets a newer key pair.
class XoqSession : public QObject {
    Q_OBJECT
  public:
    // What a failed sign-in says, as the window tells them apart: the control server never
    // answered (time-out, refused, unreachable), it answered with an error page, or its answer
    // could not be read.
    static constexpr const char *kLoginNoAnswer = "No answer from the control server";
    static constexpr const char *kLoginErrorPage = "Error page from the control server";
    static constexpr const char *kLoginBrokenAnswer = "Authorization error, please report";

    // Ports of the requests that do not follow the upstream; tests and deployments may change
    // them, and the time-outs below.
    static constexpr quint16 kControlServerPort = 80;
    static constexpr quint16 kSitePort = 443;

    XoqSession(QObject *parent, int requestTimeoutMs);
    ~XoqSession() override;

    void setUpstream(const QString &address, quint16 port);
    void setUserAgent(const QString &userAgent) { m_userAgent = userAgent; }
    // Keeps a copy of the current pair, key id, address and port as the control server's.
    void saveCdbSession();
    // Empties the cookie and the key id (not the control server's key id).
    void clearCredentials();

    void setControlServerPort(quint16 port) { m_controlServerPort = port; }
    quint16 controlServerPort() const { return m_controlServerPort; }
    void setSitePort(quint16 port) { m_sitePort = port; }
    void setNewsTimeout(int ms) { m_newsTimeoutMs = ms; }
    void setSignUpTimeout(int ms) { m_signUpTimeoutMs = ms; }

    QString upstreamAddress() const { return m_upstreamAddress; }
    quint16 upstreamPort() const { return m_upstreamPort; }
    QString cdbAddress() const { return m_cdbAddress; }
    quint16 cdbPort() const { return m_cdbPort; }
    bool hasCdbSession() const { return m_cdbCrypt != nullptr; }
    XoqCrypt *crypt() const { return m_crypt.get(); }
    // The login of the last sign-in asked for.
    QString user() const { return m_user; }
    QString cookie() const { return m_cookie; }
    QString keyId() const { return m_keyId; }
    QString cdbKeyId() const { return m_cdbKeyId; }
    QString srvTxCond() const { return m_srvTxCond; }
    QString srvNet() const { return m_srvNet; }
    QString srvToken() const { return m_srvToken; }
    QMap<QString, QString> userInformation() const { return m_userInfo; }

    // Login results the owner reads.
    QString m_srvTxCond;
    QString m_srvNet;
    QString m_srvToken;

  signals:
    void encryptInitialized();
    void errorEncryptInitialization(QString msg);
    void serverResponseError(QString msg);
    void errorAuthorization(QString msg);
    void errorNetwork(QString msg);
    void errorNetwork(int code, QString msg);
    void authorized(QString cookie);
    void onAuthorized();
    void usrDataChanged(QString addr, ushort port);
    void logoutRequested();
    void logouted();
    void receivedBugReportAnswer(QString bugReportNumber);
    void sigSignUpAnswer(QString signUpAnswer);
    // The site could not be reached or failed the request: the QNetworkReply error and its text.
    void sigSignUpFailed(int networkError, QString text);
    void sigReceivedNewsMessage(QJsonDocument news);

  public slots:
    QNetworkReply *encryptInitRequest() { return requestServerPublicKey(); }
    QNetworkReply *requestServerPublicKey();
    QNetworkReply *authorizeRequest(QString a_user, QString a_password,
                                    QString a_domain = QString(), QString a_pkey = QString());
    QNetworkReply *logoutRequest();
    QNetworkReply *streamOpenRequest(QString subUrl, QString query);
    QNetworkReply *streamOpenRequest(QString subUrl, QString query, QObject *obj, const char *slot);
    void sendSignUpRequest(QString host, QString email, QString password);
    void sendBugReport(QByteArray data);
    void getNews();
    void abortEncryptionInitRequest() { abortReply(m_encReply); }
    void abortAuthorizeRequest() { abortReply(m_authReply); }
    void abortLogoutRequest() { abortReply(m_logoutReply); }
    void sendTxBackRequest(QString tx);

  private slots:
    void onEnc();
    void onAuthorize();
    void onLogout();
    void answerBugReport();
    void answerSignUp();
    void answerNews();

  public:
    // The codes that errorNetwork(int, QString) carries: the upstream of the key exchange (a
    // control server or a node) refused it or did not answer, or the network failed otherwise.
    static constexpr int kCodeRefusedOrCancelled = 6543;
    static constexpr int kCodeUnknownNetwork = 3244;
    // What the service tells the window in place of kCodeRefusedOrCancelled when the upstream was
    // the control server: every node is reached through it, so no other server would do better.
    static constexpr int kCodeControlServerAway = 6544;

  private:
    static QString loginFailureText(const QNetworkReply *reply);

    XoqHeaderList requestHeaders(bool forCdb) const;
    QNetworkReply *sendRequest(const QString &path, const QByteArray *body, bool forCdb);
    QNetworkReply *encRequest(const QString &body, const QString &path, const QString &subUrl,
                              const QString &query, bool forCdb);
    QNetworkReply *encRequestRaw(const QByteArray &body, const QString &path, const QString &subUrl,
                                 const QString &query);
    QNetworkReply *encodedRequest(XoqCrypt *pair, const QByteArray &body, const QString &path,
                                  const QString &subUrl, const QString &query, bool forCdb);
    [[nodiscard]] bool encodeForUrl(XoqCrypt *pair, const QString &text, QString &out) const;

    void reportEncReplyError(QNetworkReply *reply);
    [[nodiscard]] bool readKeyExchangeAnswer(const QByteArray &body, QString &keyId,
                                             QByteArray &bob);
    void readLoginAnswer(const QByteArray &decoded);
    [[nodiscard]] bool readAuthInfo(QXmlStreamReader &xml);
    void readTxCondTemplate(QXmlStreamReader &xml);
    void sendBugReportNow(const QByteArray &data);
    void waitForExchangeThenSendBugReport(const QByteArray &data);

    // Texts go out as Latin-1; one that holds anything else would reach the server altered.
    static bool fitsLatin1(const QString &text);
    static QNetworkReply *replyOf(QObject *sender);
    static void abortReply(const QPointer<QNetworkReply> &reply);

    int m_requestTimeoutMs;
    int m_encType = 0;
    int m_kexType = 0;
    quint16 m_upstreamPort = 0;
    quint16 m_cdbPort = 0;
    QString m_upstreamAddress;
    QString m_cdbAddress;
    QString m_user;
    QString m_cookie;
    QString m_keyId;
    QString m_userAgent;
    QString m_cdbKeyId;
    QPointer<QNetworkReply> m_encReply;
    QPointer<QNetworkReply> m_authReply;
    QPointer<QNetworkReply> m_logoutReply;
    QPointer<QNetworkReply> m_bugReportReply;
    QPointer<QNetworkReply> m_signUpReply;
    QMap<QString, QString> m_userInfo;
    std::unique_ptr<XoqCrypt> m_crypt;
    std::unique_ptr<XoqCrypt> m_cdbCrypt;

    quint16 m_controlServerPort = kControlServerPort;
    quint16 m_sitePort = kSitePort;
    int m_newsTimeoutMs = XoqReplyTimeout::kNewsMs;
    int m_signUpTimeoutMs = XoqReplyTimeout::kSignUpMs;

    // A bug report waiting for the next successful key exchange.
    QByteArray m_pendingBugReport;
    QMetaObject::Connection m_pendingBugReportHandler;
};

#endif
