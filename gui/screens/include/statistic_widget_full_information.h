#ifndef XOQ_STATISTIC_WIDGET_FULL_INFORMATION_H
#define XOQ_STATISTIC_WIDGET_FULL_INFORMATION_H

// The connection statistics as one column: login time, uptime, both speeds and both packet
// counts.

#include <QFrame>
#include <memory>

#include "statistic_widget_base.h"

namespace Ui {
class StatisticWidgetFullInformation;
} // namespace Ui

class StatisticWidgetFullInformation : public QFrame, public StatisticWidgetBase {
  public:
    explicit StatisticWidgetFullInformation(QWidget *parent = nullptr);
    ~StatisticWidgetFullInformation() override;

    // Only the packet counts have a row; the byte counts are not shown.
    void setStatistic(quint64 bytesReceived, quint64 bytesSent, quint64 packetsReceived,
                      quint64 packetsSent) override;
    void setUploadSpeed(const QString &text) override;
    void setDownloadSpeed(const QString &text) override;
    void setLoginTime(const QString &text) override;
    void setTimeConnected(const QString &text) override;

  private:
    const std::unique_ptr<Ui::StatisticWidgetFullInformation> m_ui;
};

#endif
