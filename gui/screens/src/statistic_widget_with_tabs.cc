/*
 * Switches between a download and an upload tab with two buttons and passes the connection figures
 * on to them. Showing a tab goes through showSubScreen and then markShown, which keeps the buttons
 * in step with the view. The setters write to a tab whether or not it is on view, so its figures
 * are current when the user switches to it.
 */
#include "statistic_widget_with_tabs.h"

#include <QPushButton>

#include "statistic_widget_download_tab.h"
#include "gui_constants.h"
#include "ui_StatisticWidgetWithTabs.h"

const QString StatisticWidgetWithTabs::SCREEN_NAME = ScreenNames::STATISTIC_WIDGET_WITH_TABS;

StatisticWidgetWithTabs::StatisticWidgetWithTabs(QWidget *parent)
    : MultiScreenAbstract(parent), m_ui(std::make_unique<Ui::StatisticWidgetWithTabs>())
{
    QWidget *page = addVariantPage();
    m_ui->setupUi(page);
    QMetaObject::connectSlotsByName(page);
    setupVariantPage(page);
}

StatisticWidgetWithTabs::~StatisticWidgetWithTabs() = default;

QString StatisticWidgetWithTabs::screenName() const
{
    return SCREEN_NAME;
}

void StatisticWidgetWithTabs::setupVariantPage(QWidget *page)
{
    setupChangingWidget(page);
    // Besides choosing the first tab, this gives both buttons their starting state.
    showDownloadTab();
    // The button is its own context object, so the connection ends with the button.
    QObject::connect(m_ui->btnUpload, &QPushButton::clicked, m_ui->btnUpload,
                     [this] { showUploadTab(); });
    QObject::connect(m_ui->btnDownload, &QPushButton::clicked, m_ui->btnDownload,
                     [this] { showDownloadTab(); });
}

void StatisticWidgetWithTabs::showDownloadTab()
{
    showSubScreen<StatisticWidgetDownloadTab>(-1);
    markShown(m_ui->btnDownload, m_ui->btnUpload);
}

void StatisticWidgetWithTabs::showUploadTab()
{
    showSubScreen<StatisticWidgetUploadTab>(-1);
    markShown(m_ui->btnUpload, m_ui->btnDownload);
}

// After a click on Upload, btnUpload is checked and disabled while btnDownload is unchecked and
// enabled, so one of the two can be pressed at a time.
void StatisticWidgetWithTabs::markShown(QPushButton *shown, QPushButton *other)
{
    // The button of the tab on view cannot be pressed again.
    shown->setChecked(true);
    shown->setEnabled(false);
    other->setChecked(false);
    other->setEnabled(true);
}

// The setters use the result unchecked, so it must not be null even for a tab the user has not
// opened yet.
StatisticWidgetDownloadTab *StatisticWidgetWithTabs::downloadTab()
{
    return getOrCreateSubScreen<StatisticWidgetDownloadTab>(-1);
}

StatisticWidgetUploadTab *StatisticWidgetWithTabs::uploadTab()
{
    return getOrCreateSubScreen<StatisticWidgetUploadTab>(-1);
}

QPushButton *StatisticWidgetWithTabs::downloadButton() const
{
    return m_ui->btnDownload;
}

QPushButton *StatisticWidgetWithTabs::uploadButton() const
{
    return m_ui->btnUpload;
}

void StatisticWidgetWithTabs::setStatistic(quint64 bytesReceived, quint64 bytesSent,
                                           quint64 packetsReceived, quint64 packetsSent)
{
    // Sent totals go to the upload tab and received ones to the download tab: setStatistic(100, 7,
    // 5, 2) gives upload 7 bytes and 2 packets, download 100 bytes and 5 packets.
    uploadTab()->setBytes(bytesSent);
    downloadTab()->setBytes(bytesReceived);
    uploadTab()->setPackets(packetsSent);
    downloadTab()->setPackets(packetsReceived);
}

void StatisticWidgetWithTabs::setUploadSpeed(const QString &text)
{
    uploadTab()->setSpeed(text);
}

void StatisticWidgetWithTabs::setDownloadSpeed(const QString &text)
{
    downloadTab()->setSpeed(text);
}

// The tabs have no label for the login time, so it is dropped.
void StatisticWidgetWithTabs::setLoginTime(const QString &) {}

// Each tab has its own time label, so both must be written.
void StatisticWidgetWithTabs::setTimeConnected(const QString &text)
{
    uploadTab()->setTime(text);
    downloadTab()->setTime(text);
}
