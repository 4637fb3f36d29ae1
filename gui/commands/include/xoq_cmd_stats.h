#ifndef XOQ_GUI_COMMANDS_CMD_STATS_H
#define XOQ_GUI_COMMANDS_CMD_STATS_H
// "stats": starts and stops the service's periodic traffic counters and reports each set.

#include "xoq_cmd_client_abstract.h"

namespace XoqGuiCommands {

class XoqCmdStats : public XoqCmdClientAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdStats(QObject *parent = nullptr);

    // true: the service sends the counters periodically from now on; false: it stops.
    void requestTrafficStats(bool stream);

  signals:
    void sigReadWriteBytesStat(qlonglong readBytes, qlonglong writeBytes, qlonglong readPackage,
                               qlonglong writePackage);

  protected:
    void handleResult(const QJsonObject &result) override;
    void handleError(int code, const QString &message) override;
};

} // namespace XoqGuiCommands

#endif
