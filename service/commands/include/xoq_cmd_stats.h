#ifndef XOQ_SERVICE_COMMANDS_CMD_STATS_H
#define XOQ_SERVICE_COMMANDS_CMD_STATS_H
// "stats": switches the periodic push of the traffic counters on and off, and formats the push.

#include "xoq_cmd_service_abstract.h"

#include <QtGlobal>

namespace XoqServiceCommands {

class XoqCmdStats : public XoqCmdServiceAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdStats(QObject *parent = nullptr);

    void handle(const QJsonObject *payload) override;

    // Pushes the four counters, each as a text of decimal digits.
    void sendStats(quint64 readBytes, quint64 writeBytes, quint64 readPackets,
                   quint64 writePackets);

  signals:
    void sigStreamOn();
    void sigStreamOff();
};

} // namespace XoqServiceCommands

#endif
