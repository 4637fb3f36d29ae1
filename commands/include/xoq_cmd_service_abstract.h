#ifndef XOQ_CMD_SERVICE_ABSTRACT_H
#define XOQ_CMD_SERVICE_ABSTRACT_H
// Base of the command objects that receive requests and send results or errors.

#include "xoq_cmd_abstract.h"

class XoqCmdServiceAbstract : public XoqCmdAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdServiceAbstract(XoqCommand cmd, QObject *parent = nullptr);

    // Sends one message of this command to one connection only; dropped with a warning when
    // there is none, since such a message may hold what only its asker may see.
    void sendCmdTo(XoqCmdOrigin origin, const QJsonObject *payload);
    // The answer to the request being handled, for the connection that asked it alone.
    void replyCmd(const QJsonObject *payload) { sendCmdTo(origin(), payload); }

    // The member of an error that names a network failure (see sendNetworkError).
    static const QString NETWORK_ERROR_KEY;

  public slots:
    // Sends {"error": {"code": code, "message": message}} as this command's result.
    virtual void sendError(int code, const QString &message);
    // The same for a request the service made on the network for the window, with the failure's
    // QNetworkReply::NetworkError under NETWORK_ERROR_KEY: the window words it for the user, the
    // message (which names hosts) stays for the logs.
    void sendNetworkError(int code, const QString &message, int networkError);
};

#endif
