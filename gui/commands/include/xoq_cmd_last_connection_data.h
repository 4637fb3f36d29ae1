#ifndef XOQ_GUI_COMMANDS_CMD_LAST_CONNECTION_DATA_H
#define XOQ_GUI_COMMANDS_CMD_LAST_CONNECTION_DATA_H
// "get last connection data": when the current tunnel came up. Requested with sendCmd() and no
// payload.

#include "xoq_cmd_client_abstract.h"

#include <QDateTime>

namespace XoqGuiCommands {

class XoqCmdLastConnectionData : public XoqCmdClientAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdLastConnectionData(QObject *parent = nullptr);

  signals:
    void sigLastConnectionData(QDateTime startTime);

  protected:
    void handleResult(const QJsonObject &result) override;
    void handleError(int code, const QString &message) override;
};

} // namespace XoqGuiCommands

#endif
