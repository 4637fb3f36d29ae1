/*
 * Shows both directions of traffic in one frame, each setter writing straight to a label, with
 * speeds and times taken as finished text.
 */
#include "statistic_widget_full_information.h"

#include "ui_StatisticWidgetFullInformation.h"

StatisticWidgetFullInformation::StatisticWidgetFullInformation(QWidget *parent)
    : QFrame(parent), m_ui(std::make_unique<Ui::StatisticWidgetFullInformation>())
{
    m_ui->setupUi(this);
}

StatisticWidgetFullInformation::~StatisticWidgetFullInformation() = default;

// The first two totals are accepted but not displayed: the received and sent labels hold packet
// counts. All four arguments have the same type, so swapped ones still compile.
void StatisticWidgetFullInformation::setStatistic(quint64, quint64, quint64 packetsReceived,
                                                  quint64 packetsSent)
{
    m_ui->lblReceived->setText(QString::number(packetsReceived));
    m_ui->lblSent->setText(QString::number(packetsSent));
}

void StatisticWidgetFullInformation::setUploadSpeed(const QString &text)
{
    m_ui->lblUploadSpeed->setText(text);
}

void StatisticWidgetFullInformation::setDownloadSpeed(const QString &text)
{
    m_ui->lblDownloadSpeed->setText(text);
}

void StatisticWidgetFullInformation::setLoginTime(const QString &text)
{
    m_ui->lblLoginTime->setText(text);
}

void StatisticWidgetFullInformation::setTimeConnected(const QString &text)
{
    m_ui->lblConnectedTime->setText(text);
}
