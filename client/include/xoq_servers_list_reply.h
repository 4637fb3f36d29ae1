#ifndef XOQ_SERVERS_LIST_REPLY_H
#define XOQ_SERVERS_LIST_REPLY_H

#include <QJsonDocument>
#include <QNetworkReply>
#include <QObject>

// Turns the finished reply of a node-list request into exactly one signal: the JSON array, the
// network error, or that the answer is not a JSON array. A child of the reply it watches; for a
// request that could not be built (no reply) the error comes alone and the object deletes itself.
class XoqServersListNetworkReply : public QObject {
    Q_OBJECT
  public:
    explicit XoqServersListNetworkReply(QNetworkReply *reply);

  signals:
    void sigResponse(QJsonDocument doc);
    void sigNetworkError(QNetworkReply::NetworkError error);
    void sigParseResponseError();

  private:
    void onFinished(QNetworkReply *reply);
};

#endif
