// The server box in the program's window: it shows the chosen server's flag, and its list opens
// the box's width without hiding the dashboard's Disconnect button.
#include "combo_box.h"
#include "combo_box_popup.h"
#include "custom_placement_button.h"
#include "hang_bound.h"
#include "login_screen_layout.h"
#include "main_screen.h"
#include "main_screen_layout.h"
#include "main_window.h"
#include "program_window_fixture.h"
#include "screenshot.h"
#include "sign_in_screen.h"
#include "widget_delegate_list_view.h"
#include "xoq_servers_data.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace {

// Puts the server combo box through its two homes, the sign-in screen and the dashboard, in one
// styled program window, and reads back the flag on its button and the rectangle of its list. The
// servers live in the XoqServersData singleton, so SetUp adds them there before the base class's
// SetUp runs. From then on a case shows a screen, finds the box by object name, and either picks a
// server or opens the list.
class ServerBox : public StyledProgramWindow {
  protected:
    // Two servers named as the provider names them: country, then city.
    void SetUp() override
    {
        XoqServersData::instance()->addServer(XoqServerLocation(), "Netherlands.Amsterdam",
                                              "198.18.0.4", 8443);
        XoqServersData::instance()->addServer(XoqServerLocation(), "Germany.Frankfurt",
                                              "198.18.0.5", 8443);
        StyledProgramWindow::SetUp();
    }
    QRect inWindow(const QWidget *a_widget) const
    {
        // mapTo needs the window to be an ancestor of the widget, so a popup can be measured here
        // only while it is a child inside the window. Shared coordinates let widgets with
        // different parents be compared.
        return QRect(a_widget->mapTo(m_window, QPoint()), a_widget->size());
    }
    // Opens the box's list and waits until it shows.
    bool open(ComboBox *a_box)
    {
        a_box->showPopup();
        return waitUntil([a_box] { return a_box->popup()->isVisible(); });
    }
    ComboBox *dashboardBox()
    {
        show(&MainWindow::activateMainScreen);
        auto *dashboard = screen<MainScreenLayout, MainScreen>();
        if (!dashboard) {
            return nullptr;
        }
        dashboard->setConnectionState(4);
        return child<ComboBox>(dashboard, "cbbServer");
    }
};

TEST_F(ServerBox, ShowsTheFlagOfTheChosenServer)
{
    show(&MainWindow::activateSignInScreen);
    auto *box = child<ComboBox>(screen<LoginScreenLayout, SignInScreen>(), "cbbServer");
    ASSERT_NE(box, nullptr);
    QLabel *flag = box->button()->imageLabel();
    // The row is found by name, so the test doesn't depend on the order of the servers; an unknown
    // name would give -1 and clear the choice.
    box->setCurrentIndex(box->findText("Netherlands.Amsterdam"));
    QApplication::processEvents();
    ASSERT_TRUE(flag->isVisible());
    // Two null pixmaps give equal null images, so without this check a flag missing on both sides
    // would pass the comparison below.
    ASSERT_FALSE(flag->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(flag->pixmap(Qt::ReturnByValue).toImage(), QPixmap(":/country/NL.png").toImage());
    EXPECT_TRUE(box->button()->rect().contains(flag->geometry()));
    xoq_test::saveScreenshot(m_window, "server_box_flag_sign_in");
    box->setCurrentIndex(box->findText("Germany.Frankfurt"));
    // No events are processed in between, so the same label must already hold the new flag when
    // setCurrentIndex returns.
    EXPECT_EQ(flag->pixmap(Qt::ReturnByValue).toImage(), QPixmap(":/country/DE.png").toImage());

    ComboBox *onDashboard = dashboardBox();
    ASSERT_NE(onDashboard, nullptr);
    onDashboard->setCurrentIndex(onDashboard->findText("Netherlands.Amsterdam"));
    QApplication::processEvents();
    ASSERT_TRUE(onDashboard->button()->imageLabel()->isVisible());
    EXPECT_EQ(onDashboard->button()->imageLabel()->pixmap(Qt::ReturnByValue).toImage(),
              QPixmap(":/country/NL.png").toImage());
    xoq_test::saveScreenshot(m_window, "server_box_flag_dashboard");
}

// The list arrives while the sign-in screen is already on view, as at every start: each row is
// added empty and then filled, and the box has chosen the first before it had a name.
TEST_F(ServerBox, FirstViewShowsTheFlagOfAListThatArrivesLater)
{
    XoqServersData *servers = XoqServersData::instance();
    // Drops the servers SetUp added, so the sign-in screen comes into view with an empty list.
    servers->clearServerList();
    show(&MainWindow::activateSignInScreen);
    auto *box = child<ComboBox>(screen<LoginScreenLayout, SignInScreen>(), "cbbServer");
    ASSERT_NE(box, nullptr);
    servers->addServer(XoqServerLocation(), "Germany.Frankfurt", "198.18.0.5", 8443);
    servers->addServer(XoqServerLocation(), "Singapore.Singapore", "198.18.0.6", 8443);
    // The choice is made in the server data and not in the box, so the box has to follow its model
    // for the flag to be right.
    servers->setCurrentServer(QStringLiteral("Germany.Frankfurt"));
    QApplication::processEvents();
    ASSERT_EQ(box->currentText(), "Germany.Frankfurt");
    QLabel *flag = box->button()->imageLabel();
    ASSERT_TRUE(flag->isVisible());
    EXPECT_EQ(flag->pixmap(Qt::ReturnByValue).toImage(), QPixmap(":/country/DE.png").toImage());
    xoq_test::saveScreenshot(m_window, "server_box_flag_first_view");
    servers->setCurrentServer(QStringLiteral("Singapore.Singapore"));
    QApplication::processEvents();
    ASSERT_TRUE(flag->isVisible());
    EXPECT_EQ(flag->pixmap(Qt::ReturnByValue).toImage(), QPixmap(":/country/SG.png").toImage());
}

TEST_F(ServerBox, TheListHasTheBoxsWidthAndLeavesDisconnectInView)
{
    show(&MainWindow::activateSignInScreen);
    auto *box = child<ComboBox>(screen<LoginScreenLayout, SignInScreen>(), "cbbServer");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(open(box));
    EXPECT_EQ(box->popup()->width(), box->width());
    // Inside the popup's thin border, the rows as wide as the box.
    EXPECT_GE(box->popup()->listView()->width(), box->width() - 4);
    EXPECT_TRUE(m_window->rect().contains(inWindow(box->popup())));
    xoq_test::saveScreenshot(m_window, "server_box_list_sign_in");
    box->popup()->hide();

    ComboBox *onDashboard = dashboardBox();
    ASSERT_NE(onDashboard, nullptr);
    auto *disconnect = child(screen<MainScreenLayout, MainScreen>(), "btnConnection");
    ASSERT_TRUE(open(onDashboard));
    const QRect list = inWindow(onDashboard->popup());
    EXPECT_EQ(list.width(), onDashboard->width());
    // The 4 pixels are slack for the border: under a box 300 wide the rows must be at least 296
    // wide.
    EXPECT_GE(onDashboard->popup()->listView()->width(), onDashboard->width() - 4);
    // Rectangles that only touch don't intersect: a list covering y 100 to 199 passes with the
    // button starting at y 200.
    EXPECT_FALSE(list.intersects(inWindow(disconnect)));
    EXPECT_TRUE(m_window->rect().contains(list));
    // A list squeezed to almost nothing would also stay clear of the button, so it must be at
    // least as high as the box.
    EXPECT_GE(onDashboard->popup()->listView()->height(), onDashboard->height());
    xoq_test::saveScreenshot(m_window, "server_box_list_dashboard");
}

} // namespace
