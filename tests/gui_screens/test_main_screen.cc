// The dashboard built alone (no initialiser registered, so nothing wires it): what each
// connection state shows, the tabs and figures, the connection clock and the chart, with the
// application's own style sheet.
#include "main_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <cstdlib>
#include <memory>
#include <string>

#include "../support/screenshot.h"
#include "chart_paths.h"
#include "app_state_machine.h"
#include "app_style_sheet_handler.h"
#include "combo_box.h"
#include "combo_box_popup.h"
#include "custom_button_delegate.h"
#include "custom_graphics_view.h"
#include "custom_placement_button.h"
#include "hang_bound.h"
#include "service_link_words.h"
#include "xoq_client_core.h"
#include "widget_delegate_list_view.h"
#include "xoq_servers_data.h"
#include "test_client_core.h"

namespace {

// The named widget below the screen, by the object name the style sheet knows it by.
template <class W> W *child(QWidget *a_screen, const char *a_name)
{
    W *widget = a_screen->findChild<W *>(a_name);
    EXPECT_NE(widget, nullptr) << a_name;
    return widget;
}

class Dashboard : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    }
    void SetUp() override
    {
        m_core.core().serversData().addServer(0, "Alpha", "198.18.0.1", 4433);
        m_core.core().serversData().addServer(1, "Beta", "198.18.0.2", 4433);
        m_screen = std::make_unique<MainScreen>();
        m_screen->resize(517, 469);
    }
    void TearDown() override { m_screen.reset(); }
    template <class W> W *widget(const char *a_name) { return child<W>(m_screen.get(), a_name); }

    TestClientCore m_core;
    std::unique_ptr<MainScreen> m_screen;
};

TEST_F(Dashboard, NewDashboardShowsTheFormAndTheDownloadFigures)
{
    EXPECT_EQ(m_screen->objectName(), "Main");
    EXPECT_EQ(m_screen->screenName(), "Main");
    EXPECT_EQ(widget<QLabel>("lblCaptionStatus")->text(), "Connection status:");
    EXPECT_EQ(widget<QLabel>("lblStatusMessage")->text(), "Connect to AP-0");
    EXPECT_FALSE(m_screen->uploadShown());
    EXPECT_TRUE(m_screen->downloadShown());
    EXPECT_TRUE(widget<QPushButton>("btnDownload")->isChecked());
    EXPECT_FALSE(widget<QPushButton>("btnUpload")->isChecked());
    EXPECT_EQ(widget<QLabel>("lblSpeedTitle")->text(), "Download speed");
    EXPECT_EQ(widget<QLabel>("lblBytesTitle")->text(), "Bytes received");
    EXPECT_EQ(widget<QLabel>("lblPacketsTitle")->text(), "Packets received");
    EXPECT_EQ(widget<QLabel>("lblConnectedTimeTitle")->text(), "Time connected");
    for (QCheckBox *box : {widget<QCheckBox>("chbAuthorized"), widget<QCheckBox>("chbStreamOpened"),
                           widget<QCheckBox>("chbVirtualNetwork")}) {
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
    }
    // The server choice is shown only while connected; the list is the client core's.
    EXPECT_TRUE(widget<ComboBox>("cbbServer")->isHidden());
    EXPECT_EQ(widget<ComboBox>("cbbServer")->objectName(), "cbbServer");
    EXPECT_EQ(widget<ComboBox>("cbbServer")->model(), XoqServersData::instance());
    EXPECT_EQ(widget<ComboBox>("cbbServer")->popup()->objectName(), "cbbServer_popup_dashboard");
    EXPECT_EQ(widget<CustomGraphicsView>("graphicsView")->horizontalScrollBarPolicy(),
              Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(widget<CustomGraphicsView>("graphicsView")->verticalScrollBarPolicy(),
              Qt::ScrollBarAlwaysOff);
}

TEST_F(Dashboard, EachConnectionStateShowsItsLine)
{
    struct Case {
        int state;
        const char *status;
        const char *button;
        bool enabled;
        bool choice; // the server choice visible
        bool clockRuns;
    };
    const std::string lost = xoq_test::serviceLostWords().toStdString();
    const std::string notRunning = xoq_test::serviceNotRunningWords().toStdString();
    const std::string notInstalled = xoq_test::serviceNotInstalledWords().toStdString();
    // The clock and "Connected" only while a connection is held; without a service, what to do.
    // Reconnecting, no attempt is under way until the service reports one.
    const Case cases[] = {
        {0, "Connecting to service...", "Disconected", false, false, false},
        {1, "", "Disconected", false, false, false},
        {2, "Disconnected", "Connected", false, false, false},
        {3, "Connecting...", "Disconected", false, false, true},
        {4, "Connected to Alpha", "Disconected", true, true, true},
        {5, "The connection to Alpha was lost. Waiting to try again...", "Disconected", true, true,
         true},
        {6, "Disconnecting...", "Disconected", false, false, true},
        {7, "Changing server...", "Disconected", true, false, true},
        {8, lost.c_str(), "Disconected", false, false, false},
        {9, notRunning.c_str(), "Disconected", false, false, false},
        {10, notInstalled.c_str(), "Disconected", false, false, false},
        {42, "", "Disconected", false, false, false},
    };
    for (const Case &c : cases) {
        MainScreen screen;
        screen.setCurrentServer("Alpha");
        screen.startConnectionTimer(QDateTime::currentDateTime().addSecs(-90061));
        screen.setConnectionState(c.state);
        EXPECT_EQ(child<QLabel>(&screen, "lblStatusMessage")->text(), c.status) << c.state;
        EXPECT_EQ(child<CustomPlacementButton>(&screen, "btnConnection")->text(), c.button)
            << c.state;
        EXPECT_EQ(screen.isEnabled(), c.enabled) << c.state;
        EXPECT_EQ(!child<ComboBox>(&screen, "cbbServer")->isHidden(), c.choice) << c.state;
        EXPECT_EQ(screen.connectionTimer().isActive(), c.clockRuns) << c.state;
        if (c.clockRuns) {
            EXPECT_TRUE(child<QLabel>(&screen, "lblConnectedTime")->text().startsWith("1 01:01:0"))
                << c.state;
        } else {
            EXPECT_EQ(child<QLabel>(&screen, "lblConnectedTime")->text(), "...") << c.state;
            EXPECT_TRUE(screen.startTime().isNull());
        }
    }
}

// While reconnecting the line follows the service: progress only while an attempt is made.
TEST_F(Dashboard, ReconnectingReadsAsProgressOnlyDuringAnAttempt)
{
    m_screen->setCurrentServer("Alpha");
    m_screen->setConnectionState(5);
    auto *status = widget<QLabel>("lblStatusMessage");
    const struct {
        bool underWay;
        const char *status;
    } steps[] = {
        {true, "Reconnecting to Alpha..."},
        {false, "The connection to Alpha was lost. Waiting to try again..."},
        {true, "Reconnecting to Alpha..."},
    };
    for (const auto &step : steps) {
        m_screen->setReconnectAttemptUnderWay(step.underWay);
        EXPECT_EQ(status->text(), step.status) << step.underWay;
    }
    // Outside a reconnect the attempts are the connection's own: the line stays.
    m_screen->setConnectionState(4);
    m_screen->setReconnectAttemptUnderWay(false);
    EXPECT_EQ(status->text(), "Connected to Alpha");
}

// The button's caption sits on its centre, and a button that cannot be pressed does not wear the
// colour of one that can.
TEST_F(Dashboard, DisconnectButtonIsCentredAndLooksDisabledWhenItIs)
{
    m_screen->show();
    m_screen->setCurrentServer("Alpha");
    auto *button = widget<CustomPlacementButton>("btnConnection");
    QLabel *caption = button->findChild<QLabel *>("text");
    ASSERT_NE(caption, nullptr);
    const auto fillAt = [button](const QPoint &a_point) {
        QApplication::processEvents();
        return button->grab().toImage().pixelColor(a_point);
    };
    m_screen->setConnectionState(4);
    QApplication::processEvents();
    const QPoint captionCentre = caption->mapTo(button, caption->rect().center());
    const int textWidth = caption->fontMetrics().horizontalAdvance(caption->text());
    const int textLeft = caption->mapTo(button, QPoint(0, 0)).x() +
                         QStyle::alignedRect(Qt::LeftToRight, caption->alignment(),
                                             QSize(textWidth, 1), caption->rect())
                             .left();
    EXPECT_NEAR(textLeft + textWidth / 2, button->width() / 2, 3)
        << "caption " << captionCentre.x() << " in a button of " << button->width();
    const QPoint edge(button->width() / 2, 2);
    const QColor enabled = fillAt(edge);
    m_screen->setConnectionState(6);
    const QColor disabled = fillAt(edge);
    EXPECT_LT(disabled.hsvSaturationF(), 0.25) << disabled.name().toStdString();
    EXPECT_GT(enabled.hsvSaturationF(), 0.5) << enabled.name().toStdString();
}

TEST_F(Dashboard, RepeatedStateOnlyReappliesTheServerChoice)
{
    m_screen->setCurrentServer("Alpha");
    m_screen->setConnectionState(4);
    widget<QLabel>("lblStatusMessage")->setText("marker");
    widget<ComboBox>("cbbServer")->hide();
    m_screen->setConnectionState(4);
    EXPECT_EQ(widget<QLabel>("lblStatusMessage")->text(), "marker");
    EXPECT_FALSE(widget<ComboBox>("cbbServer")->isHidden());

    // The same server name leaves the status line alone; another one rewrites it.
    m_screen->setCurrentServer("Alpha");
    EXPECT_EQ(widget<QLabel>("lblStatusMessage")->text(), "marker");
    m_screen->setCurrentServer("Beta");
    EXPECT_EQ(widget<QLabel>("lblStatusMessage")->text(), "Connected to Beta");
}

// Server names come from the provider's list: the status line shows markup in them as written.
TEST_F(Dashboard, ServerNameInTheStatusLineIsPlainText)
{
    const QString name = "<img src=\"file:///etc/hostname\"><b>NL</b>";
    m_screen->setConnectionState(4);
    m_screen->setCurrentServer(name);
    auto *status = widget<QLabel>("lblStatusMessage");
    EXPECT_EQ(status->text(), "Connected to " + name);
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
}

TEST_F(Dashboard, TabsSwapTheFiguresShown)
{
    m_screen->show();
    m_screen->setSentReceivedIndicators(2048, 5000, 7, 9, "1.00 Kbps", "2.00 Mbps");
    EXPECT_EQ(widget<QLabel>("lblSpeed")->text(), "2.00 Mbps");
    EXPECT_EQ(widget<QLabel>("lblBytes")->text(), "2.000 KiB");
    EXPECT_EQ(widget<QLabel>("lblPackets")->text(), "7");

    QTest::mouseClick(widget<QPushButton>("btnUpload"), Qt::LeftButton);
    EXPECT_TRUE(m_screen->uploadShown());
    EXPECT_EQ(widget<QLabel>("lblSpeedTitle")->text(), "Upload speed");
    EXPECT_EQ(widget<QLabel>("lblBytesTitle")->text(), "Bytes sent");
    EXPECT_EQ(widget<QLabel>("lblPacketsTitle")->text(), "Packets sent");
    EXPECT_EQ(m_screen->speedCaption(), "Upload speed");
    EXPECT_EQ(widget<QLabel>("lblSpeed")->text(), "1.00 Kbps");
    EXPECT_EQ(widget<QLabel>("lblBytes")->text(), "4.883 KiB");
    EXPECT_EQ(widget<QLabel>("lblPackets")->text(), "9");
    EXPECT_TRUE(widget<QPushButton>("btnUpload")->isChecked());
    EXPECT_FALSE(widget<QPushButton>("btnUpload")->isEnabled());
    EXPECT_FALSE(widget<QPushButton>("btnDownload")->isChecked());
    EXPECT_TRUE(widget<QPushButton>("btnDownload")->isEnabled());
    // The shown tab's button is dead; later figures follow the shown direction.
    QTest::mouseClick(widget<QPushButton>("btnUpload"), Qt::LeftButton);
    EXPECT_TRUE(m_screen->uploadShown());
    m_screen->setSentReceivedIndicators(4096, 1048576, 8, 10, "3.00 Kbps", "4.00 Mbps");
    EXPECT_EQ(widget<QLabel>("lblBytes")->text(), "1.000 MiB");
    EXPECT_EQ(widget<QLabel>("lblPackets")->text(), "10");

    QTest::mouseClick(widget<QPushButton>("btnDownload"), Qt::LeftButton);
    EXPECT_FALSE(m_screen->uploadShown());
    EXPECT_EQ(widget<QLabel>("lblBytesTitle")->text(), "Bytes received");
    EXPECT_EQ(widget<QLabel>("lblBytes")->text(), "4.000 KiB");
    EXPECT_EQ(widget<QLabel>("lblSpeed")->text(), "4.00 Mbps");
    EXPECT_FALSE(widget<QPushButton>("btnDownload")->isEnabled());
}

TEST_F(Dashboard, ConnectionClock)
{
    struct Case {
        const char *what;
        QDateTime start;
        QString shown; // a prefix: the second may turn during the test
    };
    const QDateTime now = QDateTime::currentDateTime();
    const Case cases[] = {
        {"no start", QDateTime(), "..."},
        {"this second", now, "00:00:0"},
        {"a minute", now.addSecs(-59), "00:00:59"},
        {"a day and more", now.addSecs(-90061), "1 01:01:0"},
        {"in the future", now.addSecs(600), "00:00:00"},
    };
    for (const Case &c : cases) {
        m_screen->startConnectionTimer(c.start);
        EXPECT_TRUE(m_screen->connectionTimer().isActive()) << c.what;
        EXPECT_TRUE(widget<QLabel>("lblConnectedTime")->text().startsWith(c.shown))
            << c.what << ": " << widget<QLabel>("lblConnectedTime")->text().toStdString();
    }
    EXPECT_EQ(m_screen->connectionTimer().interval(), 1000);
    m_screen->stopConnectionTimer();
    EXPECT_FALSE(m_screen->connectionTimer().isActive());
    EXPECT_EQ(widget<QLabel>("lblConnectedTime")->text(), "...");

    // Every tick rewrites the time.
    m_screen->connectionTimer().setInterval(10);
    m_screen->startConnectionTimer(now.addSecs(-59));
    widget<QLabel>("lblConnectedTime")->setText("marker");
    EXPECT_TRUE(waitUntil([&] { return widget<QLabel>("lblConnectedTime")->text() != "marker"; }));
}

TEST_F(Dashboard, ButtonAndServerChoiceSendRequests)
{
    m_screen->setCurrentServer("Alpha");
    m_screen->setConnectionState(4);
    m_screen->show();
    QSignalSpy disconnect(m_screen.get(), &MainScreenBase::disconnectionRequested);
    QSignalSpy change(m_screen.get(), &MainScreenBase::serverChangingRequested);
    QTest::mouseClick(widget<CustomPlacementButton>("btnConnection"), Qt::LeftButton);
    EXPECT_EQ(disconnect.count(), 1);
    QMetaObject::invokeMethod(widget<ComboBox>("cbbServer"), "activated", Q_ARG(QString, "Beta"));
    ASSERT_EQ(change.count(), 1);
    EXPECT_EQ(change[0][0].toString(), "Beta");

    // A disabled screen sends nothing.
    m_screen->setConnectionState(3);
    QTest::mouseClick(widget<CustomPlacementButton>("btnConnection"), Qt::LeftButton);
    EXPECT_EQ(disconnect.count(), 1);
}

TEST_F(Dashboard, ChartFollowsTheViewAndTheSheet)
{
    // Without samples the scene holds the grid alone, whichever second the series began in.
    m_screen->clearSchedule();
    m_screen->show();
    QApplication::processEvents();
    QGraphicsScene *scene = m_screen->scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(widget<CustomGraphicsView>("graphicsView")->scene(), scene);
    // The sheet's grid: 12 vertical and 7 horizontal lines in its own colour, across the view.
    const QWidget *area = widget<CustomGraphicsView>("graphicsView")->viewport();
    ASSERT_GT(area->width(), 100);
    EXPECT_EQ(m_screen->chart().paddedWidth(), area->width() + 2);
    EXPECT_EQ(m_screen->chart().paddedHeight(), area->height() + 2);
    const auto items = xoq_test::chartPaths(scene);
    ASSERT_EQ(items.size(), 1);
    const auto *grid = qgraphicsitem_cast<QGraphicsPathItem *>(items[0]);
    EXPECT_EQ(grid->path().elementCount(), 2 * (12 + 7));
    EXPECT_EQ(grid->pen().color(), QColor(0xEC, 0xEC, 0xEC));

    // A bigger view redraws at once at its new size.
    widget<CustomGraphicsView>("graphicsView")
        ->setMinimumSize(area->width() + 40, area->height() + 20);
    EXPECT_TRUE(waitUntil([&] { return m_screen->chart().paddedWidth() == area->width() + 2; }));
    EXPECT_EQ(xoq_test::chartPaths(scene)[0]->path().elementAt(1).y, area->height() - 1);

    // Clearing empties both series and redraws the grid alone.
    m_screen->clearSchedule();
    EXPECT_TRUE(m_screen->chart().download().samples().empty());
    EXPECT_TRUE(m_screen->chart().upload().samples().empty());
    EXPECT_EQ(xoq_test::chartPaths(scene).size(), 1);
}

// A minute of made-up traffic on a clock the test steps, drawn into the dashboard's own chart.
void feedTraffic(MainScreen &screen)
{
    auto now = std::make_shared<time_t>(1700000000);
    const QSize area = screen.findChild<CustomGraphicsView *>("graphicsView")->viewport()->size();
    screen.chart() = Schedules([now] { return *now; });
    screen.chart().setSize(area.width() - 1, area.height() - 1);
    screen.setChartStyleMap(screen.chartStyles());
    quint64 down = 0;
    quint64 up = 0;
    for (int i = 0; i < 60; ++i) {
        ++*now;
        down += static_cast<quint64>(180000 + 90000 * ((i * 7) % 11) / 10);
        up += static_cast<quint64>(30000 + 20000 * ((i * 5) % 7) / 6);
        screen.setSentReceivedIndicators(down, up, down / 1400, up / 1400, "240.00 kbit/s",
                                         "1.80 Mbit/s");
    }
}

// A connection's chart shows that connection only: a new start time clears the earlier rates,
// the same start time again (a repeated report) keeps them.
TEST_F(Dashboard, ANewConnectionClearsTheChart)
{
    m_screen->show();
    const QDateTime first = QDateTime::currentDateTime().addSecs(-600);
    m_screen->startConnectionTimer(first);
    feedTraffic(*m_screen);
    ASSERT_EQ(m_screen->chart().download().samples().size(), 40u);
    m_screen->startConnectionTimer(first);
    EXPECT_EQ(m_screen->chart().download().samples().size(), 40u);
    m_screen->startConnectionTimer(first.addSecs(300));
    EXPECT_TRUE(m_screen->chart().download().samples().empty());
    EXPECT_TRUE(m_screen->chart().upload().samples().empty());
}

// Connected comes before the service's start time: the clock runs from the moment the screen
// saw it, and the service's time, when it comes, takes over without wiping that connection's
// chart.
TEST_F(Dashboard, ConnectedBeforeTheServiceTimeCountsFromThatMoment)
{
    auto *shown = widget<QLabel>("lblConnectedTime");
    m_screen->show();
    // As the initialiser starts it: no start time known yet.
    m_screen->startConnectionTimer(QDateTime());
    m_screen->setCurrentServer("Alpha");
    m_screen->setConnectionState(static_cast<int>(ConnectionState::Connecting));
    EXPECT_EQ(shown->text(), "...");
    m_screen->setConnectionState(static_cast<int>(ConnectionState::Connected));
    EXPECT_TRUE(shown->text().startsWith("00:00:0")) << shown->text().toStdString();
    EXPECT_TRUE(m_screen->connectionTimer().isActive());
    EXPECT_FALSE(
        xoq_test::saveScreenshot(m_screen.get(), "dashboard_connected_before_its_start_time")
            .isNull());

    feedTraffic(*m_screen);
    const QDateTime service = QDateTime::currentDateTime().addSecs(-2);
    m_screen->startConnectionTimer(service);
    EXPECT_TRUE(shown->text().startsWith("00:00:0")) << shown->text().toStdString();
    EXPECT_EQ(m_screen->startTime(), service);
    EXPECT_EQ(m_screen->chart().download().samples().size(), 40u);

    // A later connection's time is a new connection; one that ends shows no time.
    m_screen->startConnectionTimer(service.addSecs(1));
    EXPECT_TRUE(m_screen->chart().download().samples().empty());
    m_screen->setConnectionState(static_cast<int>(ConnectionState::Disconnected));
    EXPECT_EQ(shown->text(), "...");
    m_screen->setConnectionState(static_cast<int>(ConnectionState::Connected));
    EXPECT_TRUE(shown->text().startsWith("00:00:0")) << shown->text().toStdString();
}

TEST_F(Dashboard, ScreenshotsConnectedAndDisconnected)
{
    m_screen->show();
    QApplication::processEvents();
    m_screen->setCurrentServer("Alpha");
    m_screen->setConnectionState(4);
    m_screen->startConnectionTimer(QDateTime::currentDateTime().addSecs(-3725));
    m_screen->setAuthorized();
    m_screen->setStreamOpened();
    m_screen->setVirtualNetwork();
    feedTraffic(*m_screen);
    EXPECT_EQ(xoq_test::chartPaths(m_screen->scene()).size(), 3);
    EXPECT_FALSE(xoq_test::saveScreenshot(m_screen.get(), "dashboard_connected").isNull());

    QTest::mouseClick(widget<QPushButton>("btnUpload"), Qt::LeftButton);
    EXPECT_FALSE(xoq_test::saveScreenshot(m_screen.get(), "dashboard_upload").isNull());

    m_screen->setConnectionState(5);
    EXPECT_FALSE(xoq_test::saveScreenshot(m_screen.get(), "dashboard_reconnect_waiting").isNull());
    m_screen->setReconnectAttemptUnderWay(true);
    EXPECT_FALSE(xoq_test::saveScreenshot(m_screen.get(), "dashboard_reconnecting").isNull());
    m_screen->setConnectionState(4);
    m_screen->setConnectionState(6);
    EXPECT_FALSE(xoq_test::saveScreenshot(m_screen.get(), "dashboard_disconnecting").isNull());
    m_screen->setConnectionState(8);
    EXPECT_FALSE(xoq_test::saveScreenshot(m_screen.get(), "dashboard_service_lost").isNull());
    // The longest line it shows stays inside its card, on two lines.
    m_screen->setConnectionState(9);
    auto *status = widget<QLabel>("lblStatusMessage");
    QApplication::processEvents();
    EXPECT_LE(status->geometry().right(), status->parentWidget()->width());
    EXPECT_GE(status->height(), status->heightForWidth(status->width()));
    EXPECT_FALSE(
        xoq_test::saveScreenshot(m_screen.get(), "dashboard_service_not_running").isNull());
    m_screen->setAuthorized(false);
    m_screen->setStreamOpened(false);
    m_screen->setVirtualNetwork(false);
    m_screen->setConnectionState(2);
    m_screen->clearSchedule();
    EXPECT_FALSE(xoq_test::saveScreenshot(m_screen.get(), "dashboard_disconnected").isNull());
}

// In the program's window the server list opens over its box, not below it.
TEST_F(Dashboard, ServerListOpensOverItsBox)
{
    QMainWindow window;
    auto *central = new QWidget(&window);
    window.setCentralWidget(central);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(30, 50, 30, 30);
    auto *screen = new MainScreen(central);
    layout->addWidget(screen);
    screen->setCurrentServer("Alpha");
    screen->setConnectionState(4);
    window.resize(779, 560);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ComboBox *combo = child<ComboBox>(screen, "cbbServer");
    ComboBoxPopup *popup = combo->popup();
    EXPECT_EQ(popup->parentWidget(), &window);
    combo->button()->click();
    ASSERT_TRUE(popup->isVisible());
    // Upwards from the box's lower edge: the Disconnect button below stays in view.
    EXPECT_EQ(popup->geometry().bottomLeft(),
              combo->mapTo(&window, QPoint(0, combo->height() - 1)));
    EXPECT_EQ(popup->width(), combo->width());
    EXPECT_GT(combo->mapTo(&window, QPoint(0, 0)).y(), 50);

    // A click on a row closes the list and asks for that server.
    QSignalSpy change(screen, &MainScreenBase::serverChangingRequested);
    QCoreApplication::processEvents();
    WidgetDelegateListView *list = popup->listView();
    const QModelIndexList beta =
        list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, "Beta");
    ASSERT_EQ(beta.size(), 1);
    auto *row = qobject_cast<CustomButtonDelegate *>(list->indexWidget(beta.front()));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row->button(), Qt::LeftButton);
    EXPECT_FALSE(popup->isVisible());
    ASSERT_EQ(change.count(), 1);
    EXPECT_EQ(change[0][0].toString(), "Beta");
}

// Where a widget lies on the dashboard, in the screen's coordinates.
QRect placeOf(QWidget *a_screen, const char *a_name)
{
    const QWidget *widget = child<QWidget>(a_screen, a_name);
    return widget ? QRect(widget->mapTo(a_screen, QPoint(0, 0)), widget->size()) : QRect();
}

TEST_F(Dashboard, CardsAreGroupedAndAligned)
{
    m_screen->setCurrentServer("Alpha");
    m_screen->setConnectionState(4);
    m_screen->show();
    // The form's own size and the room the program's window gives the dashboard.
    for (const QSize size : {QSize(517, 469), QSize(779, 530)}) {
        m_screen->resize(size);
        QApplication::processEvents();
        const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
        const QWidget *screen = m_screen.get();
        const QRect connection = placeOf(m_screen.get(), "frmConnection");
        const QRect chart = placeOf(m_screen.get(), "frmChart");
        const QRect status = placeOf(m_screen.get(), "frmStatus");
        const QRect statistics = placeOf(m_screen.get(), "frmStatistics");

        // Two rows of two cards that share their edges and fill the screen: no empty column or
        // row between them, the gutters come from the cards' own margins.
        EXPECT_EQ(connection.top(), chart.top()) << at;
        EXPECT_EQ(status.top(), statistics.top()) << at;
        EXPECT_EQ(connection.left(), status.left()) << at;
        EXPECT_EQ(connection.right(), status.right()) << at;
        EXPECT_EQ(chart.left(), statistics.left()) << at;
        EXPECT_EQ(chart.right(), statistics.right()) << at;
        EXPECT_EQ(chart.left(), connection.right() + 1) << at;
        EXPECT_EQ(status.top(), connection.bottom() + 1) << at;
        EXPECT_LE(std::abs(connection.width() - chart.width()), 1) << at;
        EXPECT_EQ(chart.right(), screen->width() - 1) << at;
        EXPECT_EQ(statistics.bottom(), screen->height() - 1) << at;

        // The chart takes the spare room and its view fills its card.
        EXPECT_GT(chart.height(), statistics.height()) << at;
        const QRect view = placeOf(m_screen.get(), "graphicsView");
        EXPECT_GE(view.width(), chart.width() - 40) << at;
        EXPECT_GE(view.height(), chart.height() - 40) << at;

        // The connection block reads top down with no hole: status, server list, button.
        const QRect line = placeOf(m_screen.get(), "lblStatusMessage");
        const QRect list = placeOf(m_screen.get(), "cbbServer");
        const QRect button = placeOf(m_screen.get(), "btnConnection");
        const QRect caption = placeOf(m_screen.get(), "lblCaptionStatus");
        EXPECT_LE(caption.bottom(), line.top()) << at;
        // The block starts at the card's top, as the other cards' contents do: the status line
        // lies within the card's margin and padding and the caption's own height of its top,
        // and the spare height is left under the button.
        const QRect under = placeOf(m_screen.get(), "wgtUnderConnection");
        EXPECT_LE(line.top() - connection.top(), 64) << at;
        EXPECT_GT(under.height(), line.top() - connection.top()) << at;
        EXPECT_EQ(list.top(), line.bottom() + 1) << at;
        // The list's button, and so its border, lies whole within the box.
        EXPECT_TRUE(list.contains(placeOf(m_screen.get(), "cbbServer_control"))) << at;
        EXPECT_GT(button.top(), list.bottom()) << at;
        EXPECT_LE(button.top() - list.bottom(), 30) << at;

        // The indicators form one list, a row apart, inside their card.
        const QRect boxes[] = {placeOf(m_screen.get(), "chbAuthorized"),
                               placeOf(m_screen.get(), "chbStreamOpened"),
                               placeOf(m_screen.get(), "chbVirtualNetwork")};
        for (int i = 1; i < 3; ++i) {
            EXPECT_GT(boxes[i].top(), boxes[i - 1].bottom()) << at;
            EXPECT_LE(boxes[i].top() - boxes[i - 1].bottom(), 20) << at << " row " << i;
        }
        EXPECT_TRUE(status.contains(boxes[0]) && status.contains(boxes[2])) << at;
    }
}

// The chart as the dashboard draws it on its own view, fed known rates on a clock the test
// steps, read back from the screen's pixels.
TEST_F(Dashboard, ChartPixelsShowTheFedRates)
{
    m_screen->resize(779, 530);
    m_screen->show();
    QApplication::processEvents();
    auto now = std::make_shared<time_t>(1700000000);
    m_screen->chart() = Schedules([now] { return *now; });
    m_screen->setChartStyleMap(m_screen->chartStyles());
    // The dashboard sizes its chart from the view alone: a resize tells the new model.
    m_screen->resize(780, 531);
    ASSERT_TRUE(waitUntil([&] { return m_screen->chart().paddedWidth() > 100; }));

    // A baseline, then 45 seconds at 1250 bytes per second (10 kbit/s, the smallest scale) down
    // and 625 up: the last 40 of them, all equal, span the chart.
    quint64 down = 0;
    quint64 up = 0;
    m_screen->setSentReceivedIndicators(down, up, 0, 0, "0 bps", "0 bps");
    for (int i = 0; i < 45; ++i) {
        ++*now;
        down += 1250;
        up += 625;
        m_screen->setSentReceivedIndicators(down, up, 0, 0, "3.91 Kbps", "7.81 Kbps");
    }
    ASSERT_EQ(m_screen->chart().download().samples().size(), 40u);

    const QWidget *area = widget<CustomGraphicsView>("graphicsView")->viewport();
    const QPoint origin = area->mapTo(m_screen.get(), QPoint(0, 0));
    const QImage image = m_screen->grab().toImage();
    const int right = area->width() - 1;
    const int bottom = area->height() - 1;
    const QColor download(0x5F, 0xAC, 0xFA);
    const QColor upload(0x60, 0x54, 0xDB);
    const QColor grid(0xEC, 0xEC, 0xEC);
    const struct {
        const char *what;
        int x;
        int y;
        QColor colour;
    } cases[] = {
        {"the top rate on the top edge", right / 2, 0, download},
        {"the newest point in sight on the right", right, 0, download},
        {"the oldest point on the left edge", 0, 0, download},
        {"half the top rate at half height", right / 2, bottom - bottom / 2, upload},
        {"the newest upload point", right, bottom - bottom / 2, upload},
        {"a vertical grid line in the sheet's colour", right / 13, bottom / 16, grid},
        {"a horizontal grid line", right / 26, bottom / 8, grid},
        {"the card between the lines", right / 26, bottom * 3 / 16, QColor(Qt::white)},
        {"nothing at a zero rate on the bottom edge", right / 26, bottom, QColor(Qt::white)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(image.pixelColor(origin + QPoint(c.x, c.y)).name().toStdString(),
                  c.colour.name().toStdString())
            << c.what << " at " << c.x << "," << c.y;
    }
}

TEST(DashboardBase, WithoutTheChartStatisticsOnlyReachTheLabels)
{
    QTemporaryDir dir;
    XoqClientCore core(dir.filePath("gui.conf"));
    MainScreenBase screen;
    EXPECT_EQ(screen.scene(), nullptr);
    screen.setSentReceivedIndicators(2048, 0, 1, 0, "0 bps", "1.00 Kbps");
    EXPECT_EQ(child<QLabel>(&screen, "lblBytes")->text(), "2.000 KiB");
    EXPECT_EQ(screen.chart().download().samples().size(), 1u);
    EXPECT_EQ(screen.chart().download().samples().front().value, 0);
    screen.clearSchedule();
    EXPECT_EQ(screen.chart().download().samples().size(), 1u);
    // The base places no server choice rule: the choice stays as the form made it.
    screen.setConnectionState(2);
    EXPECT_FALSE(child<ComboBox>(&screen, "cbbServer")->isHidden());
}

} // namespace
