/*
 * Two statistics tabs built on one form: the upload tab inherits the download tab's labels and
 * setters and differs in its titles and screen name. Speed and time arrive as finished text, while
 * byte and packet counts are turned into text here.
 */
#include "statistic_widget_download_tab.h"

#include "gui_constants.h"
#include "ui_StatisticWidgetTab.h"
#include "utils.h"

const QString StatisticWidgetDownloadTab::SCREEN_NAME = ScreenNames::STATISTIC_WIDGET_DOWNLOAD_TAB;
const QString StatisticWidgetUploadTab::SCREEN_NAME = ScreenNames::STATISTIC_WIDGET_UPLOAD_TAB;

StatisticWidgetDownloadTab::StatisticWidgetDownloadTab(QWidget *parent)
    : AdaptiveScreen(parent), m_ui(std::make_unique<Ui::StatisticWidgetTab>()),
      m_speedTitle(tr("Download speed")), m_bytesTitle(tr("Bytes received")),
      m_packetsTitle(tr("Packets received")), m_timeTitle(tr("Time connected"))
{
    QWidget *page = addVariantPage();
    m_ui->setupUi(page);
    // During construction this call cannot reach a subclass, so an upload tab also gets the
    // download titles first. They come from members set in the initialiser list, before this body
    // runs.
    setupVariantPage(page);
}

StatisticWidgetDownloadTab::~StatisticWidgetDownloadTab() = default;

QString StatisticWidgetDownloadTab::screenName() const
{
    return SCREEN_NAME;
}

void StatisticWidgetDownloadTab::setupVariantPage(QWidget *)
{
    setTitles(m_speedTitle, m_bytesTitle, m_packetsTitle, m_timeTitle);
}

void StatisticWidgetDownloadTab::setTitles(const QString &speed, const QString &bytes,
                                           const QString &packets, const QString &time)
{
    m_ui->lblSpeedTitle->setText(speed);
    m_ui->lblBytesTitle->setText(bytes);
    m_ui->lblPacketsTitle->setText(packets);
    m_ui->lblTimeTitle->setText(time);
}

void StatisticWidgetDownloadTab::setSpeed(const QString &text)
{
    m_ui->lblSpeedValue->setText(text);
}

void StatisticWidgetDownloadTab::setBytes(quint64 bytes)
{
    m_ui->lblBytesValue->setText(Utils::formatByteSize(bytes));
}

void StatisticWidgetDownloadTab::setPackets(quint64 packets)
{
    m_ui->lblPacketsValue->setText(QString::number(packets));
}

void StatisticWidgetDownloadTab::setTime(const QString &text)
{
    m_ui->lblTimeValue->setText(text);
}

StatisticWidgetUploadTab::StatisticWidgetUploadTab(QWidget *parent)
    : StatisticWidgetDownloadTab(parent), m_uploadSpeedTitle(tr("Upload speed")),
      m_bytesSentTitle(tr("Bytes sent")), m_packetsSentTitle(tr("Packets sent")),
      m_uploadTimeTitle(tr("Time connected"))
{
    // The base constructor has already built the form and written the download titles, which this
    // call replaces.
    setTitles(m_uploadSpeedTitle, m_bytesSentTitle, m_packetsSentTitle, m_uploadTimeTitle);
}

// The inherited function would return the download tab's name, because SCREEN_NAME is bound in the
// class where the function is written; the two tabs need separate keys.
QString StatisticWidgetUploadTab::screenName() const
{
    return SCREEN_NAME;
}
