#ifndef XOQ_CMD_SERVICE_ABSTRACT_H
#define XOQ_CMD_SERVICE_ABSTRACT_H
// Base of the command objects that receive requests and send results or errors.

#include "xoq_cmd_abstract.h"

class XoqCmdServiceAbstract : public XoqCmdAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdServiceAbstract(XoqCommand cmd, QObject *parent = nullptr);

  public slots:
    // Sends {"error": {"code": code, "message": message}} as this command's result.
    virtual void sendError(int code, const QString &message);
};

#endif
