// Pictures of the lists as a user meets them, with the program's style sheet: the server list
// open under its combo box, and the language list filling the popup screen. Saved for a person
// to look at; the checks only make sure each picture shows what it is meant to.
#include "popup_screen_base.h"
#include "screen_with_custom_popups_abstract.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>

#include "app_style_sheet_handler.h"
#include "combo_box.h"
#include "combo_box_popup.h"
#include "hang_bound.h"
#include "widget_delegate_list_view.h"
#include "popup_screens_fixture.h"
#include "screenshot.h"
#include "screen_initializers.h"
#include "xoq_servers_data.h"

namespace {

// Builds two small windows under the application's real style sheet and saves a picture of each
// open list. The sheet is set once for the suite and removed afterwards, because it belongs to the
// shared application object. Each test lays out its widgets in the empty central widget, shows the
// window, opens a popup and waits until it is visible before checking and saving.
class Look : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    }
    static void TearDownTestSuite() { qApp->setStyleSheet(QString()); }
    void SetUp() override
    {
        // Leaves the screens without initialisers, so no controller is needed for a picture.
        ScreenInitializers::clear();
        m_window.setCentralWidget(m_central = new QWidget);
        m_window.setFixedSize(480, 420);
    }

    QMainWindow m_window;
    QWidget *m_central = nullptr;
};

TEST_F(Look, ServerListOpenUnderItsBox)
{
    XoqServersData servers;
    const char *names[] = {"Auto", "Frankfurt.Germany", "Amsterdam.Netherlands", "Stockholm.Sweden",
                           "Paris.France"};
    int host = 0;
    for (const char *name : names) {
        XoqServerInfo info;
        info.name = name;
        info.address = QStringLiteral("198.18.0.%1").arg(++host);
        info.port = 443;
        servers.addServer(info);
    }
    auto *layout = new QVBoxLayout(m_central);
    layout->setContentsMargins(40, 40, 40, 40);
    auto *combo = new ComboBox(m_central);
    combo->setObjectName("cbbServer");
    // Style sheet rules can select a widget by its object name, and the caption check below
    // depends on the sheet's effect on this popup, so the name has to match the sheet.
    combo->popup()->setObjectName("cbbServer_popup_dashboard");
    // Keeps the preferred width and fixes the height at 240, which is less than the window's 420.
    combo->popup()->resize(combo->popup()->sizeHint().width(), 240);
    combo->setModel(&servers);
    layout->addWidget(combo);
    layout->addStretch();
    m_window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    combo->button()->click();
    // Opening goes through the button as a user would do it, and the picture is worth taking only
    // once the popup is on screen.
    ASSERT_TRUE(waitUntil([&] { return combo->popup()->isVisible(); }));
    EXPECT_EQ(combo->popup()->listView()->model()->rowCount(), 5);
    EXPECT_FALSE(combo->popup()->findChild<QLabel *>("lblCaption")->isVisibleTo(combo->popup()))
        << "the sheet hides the server list's caption";
    xoq_test::saveScreenshot(&m_window, "popup_server_list_open");
}

TEST_F(Look, LanguageListFillsThePopupScreen)
{
    auto *layout = new QVBoxLayout(m_central);
    // Without margins the popup screen takes up the whole central widget, and the list inside it
    // does too.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *stage = new ComboBoxPopupScreen(m_central);
    auto *screen = new TwoListsScreen(m_central);
    screen->m_language->addItems({"Français", "Русский", "日本語"});
    layout->addWidget(stage);
    // The owning screen is neither in the layout nor visible; only its popup, moved to the popup
    // screen on the next line, belongs in the picture.
    screen->hide();
    screen->attachPopupsToScreen(stage);
    m_window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    screen->m_language->showPopup();
    ScreenComboBoxPopup *popup = screen->m_language->popup();
    ASSERT_TRUE(waitUntil([&] { return popup->isVisible(); }));
    // Confirms that the list covers the popup screen from its own top left corner before the
    // picture is saved.
    EXPECT_EQ(popup->geometry(), QRect(QPoint(0, 0), stage->size()));
    EXPECT_EQ(popup->findChild<QLabel *>("lblCaption")->text(), "Language");
    xoq_test::saveScreenshot(&m_window, "popup_screen_language_list");
}

} // namespace
