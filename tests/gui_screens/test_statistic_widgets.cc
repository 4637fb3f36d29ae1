// The two presentations of the connection statistics: the tabs that slide their pages in, and
// the one-column list; which figures each shows and which it drops.
#include "statistic_widget_download_tab.h"
#include "statistic_widget_full_information.h"
#include "statistic_widget_with_tabs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "../support/screenshot.h"
#include "animation_changing_widget.h"
#include "app_style_sheet_handler.h"
#include "hang_bound.h"

namespace {

// The texts of the named labels below the widget.
QStringList texts(const QWidget *widget, const QStringList &names)
{
    QStringList out;
    for (const QString &name : names) {
        const auto *label = widget->findChild<QLabel *>(name);
        // A missing label leaves a marker such as "<no lblSent>" in its place, so the list stays
        // aligned with the names and the failed comparison says which label is gone.
        out << (label ? label->text() : "<no " + name + ">");
    }
    return out;
}

// Takes the download tab's type but serves the upload tab too, which derives from it and uses the
// same label names.
QStringList titles(const StatisticWidgetDownloadTab *tab)
{
    return texts(tab, {"lblSpeedTitle", "lblBytesTitle", "lblPacketsTitle", "lblTimeTitle"});
}

QStringList values(const StatisticWidgetDownloadTab *tab)
{
    return texts(tab, {"lblSpeedValue", "lblBytesValue", "lblPacketsValue", "lblTimeValue"});
}

QString text(const QWidget *widget, const QString &name)
{
    // texts() returns exactly one entry for each name, found or not, so front() has an element to
    // return.
    return texts(widget, {name}).front();
}

TEST(StatisticTabs, EachTabHasItsOwnTitles)
{
    StatisticWidgetDownloadTab download;
    EXPECT_EQ(download.screenName(), "StatisticWidgetDownloadTab");
    EXPECT_EQ(titles(&download), (QStringList{"Download speed", "Bytes received",
                                              "Packets received", "Time connected"}));
    // The placeholders shown before any setter has been called.
    EXPECT_EQ(values(&download), (QStringList{"...Mbps", "...", "...", "hh:mm:ss"}));
    StatisticWidgetUploadTab upload;
    EXPECT_EQ(upload.screenName(), "StatisticWidgetUploadTab");
    EXPECT_EQ(titles(&upload),
              (QStringList{"Upload speed", "Bytes sent", "Packets sent", "Time connected"}));

    upload.setSpeed("1.50 Kbps");
    // 1536 / 1024 = 1.5, shown with three decimals and the binary unit as "1.500 KiB".
    upload.setBytes(1536);
    // Larger than 4294967295, the most that 32 bits hold, so a packet count narrowed on its way to
    // the label would show a different number.
    upload.setPackets(12345678901ull);
    upload.setTime("00:00:07");
    EXPECT_EQ(values(&upload), (QStringList{"1.50 Kbps", "1.500 KiB", "12345678901", "00:00:07"}));
}

TEST(StatisticTabs, SwitchingCreatesEachTabOnceAndLocksItsButton)
{
    StatisticWidgetWithTabs widget;
    widget.resize(394, 251);
    widget.show();
    EXPECT_EQ(widget.screenName(), "StatisticWidgetWithTabs");
    auto *changing = widget.findChild<AnimationChangingWidget *>("wgtChangingWidget");
    ASSERT_NE(changing, nullptr);
    // The download tab comes with the widget; the upload tab only when asked for.
    ASSERT_EQ(changing->count(), 1);
    EXPECT_EQ(changing->currentWidget(), widget.downloadTab());
    // The button of the tab on view is checked and disabled, so it cannot be pressed again; the
    // other one stays enabled as the way across.
    EXPECT_TRUE(widget.downloadButton()->isChecked());
    EXPECT_FALSE(widget.downloadButton()->isEnabled());
    EXPECT_TRUE(widget.uploadButton()->isEnabled());

    QTest::mouseClick(widget.uploadButton(), Qt::LeftButton);
    ASSERT_EQ(changing->count(), 2);
    StatisticWidgetUploadTab *upload = widget.uploadTab();
    // The new page must be the current one right after the click, without waiting for its slide to
    // end.
    EXPECT_EQ(changing->currentWidget(), upload);
    EXPECT_TRUE(widget.uploadButton()->isChecked());
    EXPECT_FALSE(widget.uploadButton()->isEnabled());
    EXPECT_FALSE(widget.downloadButton()->isChecked());
    EXPECT_TRUE(widget.downloadButton()->isEnabled());

    // Asking for the tab already on view must change nothing: the count stays at 2 and the pointer
    // kept above is still the tab in use.
    widget.showUploadTab();
    EXPECT_EQ(changing->count(), 2);
    EXPECT_EQ(widget.uploadTab(), upload);
    QTest::mouseClick(widget.downloadButton(), Qt::LeftButton);
    EXPECT_EQ(changing->currentWidget(), widget.downloadTab());
    // Going back reuses the first page, so the count is still 2.
    EXPECT_EQ(changing->count(), 2);
}

TEST(StatisticTabs, FiguresGoToTheirDirection)
{
    StatisticWidgetWithTabs widget;
    // The order is bytes received, bytes sent, packets received, packets sent. All four values
    // differ, so a swapped pair would show up: 2048 becomes "2.000 KiB" on the download tab, and
    // 1048576 = 1024 * 1024 becomes "1.000 MiB" on the upload tab.
    widget.setStatistic(2048, 1048576, 7, 9);
    widget.setUploadSpeed("1.00 Kbps");
    widget.setDownloadSpeed("2.00 Mbps");
    widget.setTimeConnected("00:01:00");
    widget.setLoginTime("09:05"); // no row for it
    EXPECT_EQ(values(widget.downloadTab()),
              (QStringList{"2.00 Mbps", "2.000 KiB", "7", "00:01:00"}));
    // The test asks for the upload tab only now, after the figures were set, and the tab must
    // still show them.
    EXPECT_EQ(values(widget.uploadTab()), (QStringList{"1.00 Kbps", "1.000 MiB", "9", "00:01:00"}));
    const auto labels = widget.findChildren<QLabel *>();
    // With no label name to look up for the login time, every label in the widget is searched for
    // it.
    for (const QLabel *label : labels) {
        EXPECT_NE(label->text(), "09:05") << label->objectName().toStdString();
    }
}

TEST(StatisticFullInformation, ShowsPacketsButNotBytes)
{
    StatisticWidgetFullInformation widget;
    EXPECT_EQ(widget.objectName(), "StatisticWidgetFullInformation");
    EXPECT_EQ(texts(&widget, {"lblLoginTimeTitle", "lblConnectedTimeTitle", "lblDownloadSpeedTitle",
                              "lblUploadSpeedTitle", "lblReceivedTitle", "lblSentTitle"}),
              (QStringList{"Logged in at:", "Uptime:", "Download speed:", "Upload speed:",
                           "Packets received:", "Packets sent:"}));
    widget.setStatistic(2048, 4096, 7, 9);
    widget.setUploadSpeed("1.00 Kbps");
    widget.setDownloadSpeed("2.00 Mbps");
    widget.setLoginTime("09:05");
    widget.setTimeConnected("1 01:01:01");
    // lblReceived and lblSent hold the packet counts 7 and 9; the byte counts 2048 and 4096 passed
    // with them must not appear there.
    EXPECT_EQ(texts(&widget, {"lblReceived", "lblSent", "lblUploadSpeed", "lblDownloadSpeed",
                              "lblLoginTime", "lblConnectedTime"}),
              (QStringList{"7", "9", "1.00 Kbps", "2.00 Mbps", "09:05", "1 01:01:01"}));
    const auto labels = widget.findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        // The blank after "Kb" matters: the speed "1.00 Kbps" has a "p" in that place and so does
        // not match.
        EXPECT_FALSE(label->text().contains("Kb ")) << label->objectName().toStdString();
    }
}

TEST(StatisticFullInformation, ClockFillsTheTimes)
{
    StatisticWidgetFullInformation widget;
    // A tick every 10 ms keeps the wait below short.
    widget.timer().setInterval(10);
    // A start on an earlier day is expected with its date in front of the time, so yesterday at
    // 23:07 reads as month-day-year and then "23:07".
    widget.setStartTime(QDateTime(QDate::currentDate().addDays(-1), QTime(23, 7)));
    EXPECT_EQ(text(&widget, "lblLoginTime"), "..."); // not before the first tick
    const QString yesterday = QDate::currentDate().addDays(-1).toString("MM-dd-yy") + " 23:07";
    EXPECT_TRUE(waitUntil([&] { return text(&widget, "lblLoginTime") == yesterday; }));
    // The uptime depends on the moment the test runs, so it is only checked to have left its
    // placeholder.
    EXPECT_NE(text(&widget, "lblConnectedTime"), "...");
}

TEST(StatisticWidgets, Screenshots)
{
    qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    StatisticWidgetWithTabs tabs;
    tabs.setObjectName("statisticWidgetWithTabs");
    tabs.resize(394, 251);
    tabs.setStatistic(3145728, 524288, 2250, 874);
    tabs.setDownloadSpeed("1.72 Mbps");
    tabs.setUploadSpeed("234.38 Kbps");
    tabs.setTimeConnected("01:02:05");
    EXPECT_FALSE(xoq_test::saveScreenshot(&tabs, "statistic_tabs_download").isNull());
    tabs.showUploadTab();
    // The upload tab slides in, so a picture taken at once could catch it halfway. Both conditions
    // are needed: the tab has become the current screen, and the animation has stopped.
    ASSERT_TRUE(waitUntil([&] {
        return tabs.currentScreen() == tabs.uploadTab() &&
               tabs.changingWidget()->animation()->state() == QAbstractAnimation::Stopped;
    })) << "the slide to the upload tab";
    EXPECT_FALSE(xoq_test::saveScreenshot(&tabs, "statistic_tabs_upload").isNull());

    StatisticWidgetFullInformation full;
    full.setStatistic(3145728, 524288, 2250, 874);
    full.setDownloadSpeed("1.72 Mbps");
    full.setUploadSpeed("234.38 Kbps");
    full.setLoginTime("09:05");
    full.setTimeConnected("01:02:05");
    EXPECT_FALSE(xoq_test::saveScreenshot(&full, "statistic_full_information").isNull());
    qApp->setStyleSheet(QString());
}

} // namespace
