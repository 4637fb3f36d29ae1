/*
 * Joins a screen container with the StatisticWidgetBase interface, so that a caller can feed the
 * two tabs through the same calls as the one-column widget. The tab accessors give direct access
 * to a single page.
 */
#ifndef XOQ_STATISTIC_WIDGET_WITH_TABS_H
#define XOQ_STATISTIC_WIDGET_WITH_TABS_H

// The connection statistics as two tabs, "Download" and "Upload", that slide their pages in.

#include "multi_screen_abstract.h"
#include "statistic_widget_base.h"

#include <memory>

class QPushButton;
namespace Ui {
class StatisticWidgetWithTabs;
} // namespace Ui
class StatisticWidgetDownloadTab;
class StatisticWidgetUploadTab;

// Signals or slots of its own would need Q_OBJECT here, and moc then wants the QObject base listed
// first, as it is.
class StatisticWidgetWithTabs : public MultiScreenAbstract, public StatisticWidgetBase {
  public:
    static const QString SCREEN_NAME;

    explicit StatisticWidgetWithTabs(QWidget *parent = nullptr);
    ~StatisticWidgetWithTabs() override;

    QString screenName() const override;

    // All four counts share one type, so swapped arguments still compile: received comes before
    // sent, bytes before packets.
    void setStatistic(quint64 bytesReceived, quint64 bytesSent, quint64 packetsReceived,
                      quint64 packetsSent) override;
    void setUploadSpeed(const QString &text) override;
    void setDownloadSpeed(const QString &text) override;
    // There is no login row here.
    void setLoginTime(const QString &text) override;
    void setTimeConnected(const QString &text) override;

    void showDownloadTab();
    void showUploadTab();
    StatisticWidgetDownloadTab *downloadTab();
    StatisticWidgetUploadTab *uploadTab();

    QPushButton *downloadButton() const;
    QPushButton *uploadButton() const;

  protected:
    void setupVariantPage(QWidget *page) override;

  private:
    void markShown(QPushButton *shown, QPushButton *other);

    const std::unique_ptr<Ui::StatisticWidgetWithTabs> m_ui;
};

#endif
