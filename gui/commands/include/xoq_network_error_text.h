#ifndef XOQ_NETWORK_ERROR_TEXT_H
#define XOQ_NETWORK_ERROR_TEXT_H
// What the window tells a user about a request that failed on the network: what went wrong and
// what to do about it, in the user's language. The toolkit's own error text names the product's
// hosts and ports; it belongs in the log, never on a screen.

#include <QCoreApplication>
#include <QJsonObject>
#include <QNetworkReply>
#include <QString>

class XoqNetworkErrorText {
    Q_DECLARE_TR_FUNCTIONS(XoqNetworkErrorText)
  public:
    static QString sentence(QNetworkReply::NetworkError a_error);
    // For the error object of a service answer: the failure it names, or the general sentence
    // when it names none.
    static QString sentence(const QJsonObject &a_error);
    // For a request the window asks again by itself: what went wrong and what the user can
    // check, without telling them to try again.
    static QString sentenceWhileRetried(QNetworkReply::NetworkError error);
    // The failure the error object of a service answer names; the unknown one when it names none.
    static QNetworkReply::NetworkError failureNamed(const QJsonObject &error);
};

#endif
