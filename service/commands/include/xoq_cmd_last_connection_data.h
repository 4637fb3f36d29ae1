#ifndef XOQ_SERVICE_COMMANDS_CMD_LAST_CONNECTION_DATA_H
#define XOQ_SERVICE_COMMANDS_CMD_LAST_CONNECTION_DATA_H
// "get last connection data": when the last tunnel came up.

#include "xoq_cmd_service_abstract.h"

#include <QString>

namespace XoqServiceCommands {

class XoqCmdLastConnectionData : public XoqCmdServiceAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdLastConnectionData(QObject *parent = nullptr);

    void handle(const QJsonObject *payload) override;

    // Empty until the first tunnel; then the local time of the last one, "ddd MMM d hh:mm:ss yyyy".
    QString startTime() const { return m_startTime; }

  public slots:
    // Every new tunnel overwrites the time; nothing clears it when the tunnel goes.
    void saveConnectionStartTime();

  private:
    QString m_startTime;
};

} // namespace XoqServiceCommands

#endif
