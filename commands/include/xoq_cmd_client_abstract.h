#ifndef XOQ_CMD_CLIENT_ABSTRACT_H
#define XOQ_CMD_CLIENT_ABSTRACT_H
// Base of the command objects that send requests and receive results or errors.

#include "xoq_cmd_abstract.h"

class XoqCmdClientAbstract : public XoqCmdAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdClientAbstract(XoqCommand cmd, QObject *parent = nullptr);

  public slots:
    // A payload with an "error" member goes to handleError, any other to handleResult.
    void handle(const QJsonObject *payload) override;
    void sendCmd(const QJsonObject *payload = nullptr) override;

  protected:
    virtual void handleResult(const QJsonObject &result) = 0;
    virtual void handleError(int code, const QString &message) = 0;

    // The received payload, set only while handleError runs.
    const QJsonObject *m_currentObject = nullptr; // not owned: the caller's
};

#endif
