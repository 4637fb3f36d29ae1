/*
 * Gives both directions one page class: the download page holds the form and the value setters,
 * and the upload page inherits them, adding its own screen name and titles. The row titles are set
 * together through setTitles, while each value has a setter of its own.
 */
#ifndef XOQ_STATISTIC_WIDGET_DOWNLOAD_TAB_H
#define XOQ_STATISTIC_WIDGET_DOWNLOAD_TAB_H

// The pages of the tabbed statistics: four rows of title and value for one direction.

#include <QString>
#include <memory>

#include "adaptive_screen.h"

namespace Ui {
class StatisticWidgetTab;
} // namespace Ui

class StatisticWidgetDownloadTab : public AdaptiveScreen {
    Q_OBJECT

  public:
    static const QString SCREEN_NAME;

    explicit StatisticWidgetDownloadTab(QWidget *parent = nullptr);
    // Defined out of line because m_ui needs the complete form type to delete it, and here that
    // type is only declared.
    ~StatisticWidgetDownloadTab() override;

    QString screenName() const override;

    void setTitles(const QString &speed, const QString &bytes, const QString &packets,
                   const QString &time);
    void setSpeed(const QString &text);
    void setBytes(quint64 bytes);
    void setPackets(quint64 packets);
    void setTime(const QString &text);

  protected:
    void setupVariantPage(QWidget *page) override;

  private:
    const std::unique_ptr<Ui::StatisticWidgetTab> m_ui;
    QString m_speedTitle;
    QString m_bytesTitle;
    QString m_packetsTitle;
    QString m_timeTitle;
};

class StatisticWidgetUploadTab : public StatisticWidgetDownloadTab {
    Q_OBJECT

  public:
    static const QString SCREEN_NAME;

    explicit StatisticWidgetUploadTab(QWidget *parent = nullptr);

    QString screenName() const override;

  private:
    // The base keeps its titles private, so the upload wording needs fields of its own.
    QString m_uploadSpeedTitle;
    QString m_bytesSentTitle;
    QString m_packetsSentTitle;
    QString m_uploadTimeTitle;
};

#endif
