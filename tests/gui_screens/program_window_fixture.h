#ifndef XOQ_TESTS_PROGRAM_WINDOW_FIXTURE_H
#define XOQ_TESTS_PROGRAM_WINDOW_FIXTURE_H
// The program's window as the program makes it: through the controller's factory, so that every
// screen is wired by its initialiser. ProgramWindow has a service link that leads nowhere;
// ProgramWindowWithService talks to the fake service on the command channel, so the state machine
// moves on to sign-in and the layers as it does for a user.

#include "active_window.h"
#include "app_controller.h"
#include "app_style_sheet_handler.h"
#include "fake_service_process.h"
#include "hang_bound.h"
#include "main_window.h"
#include "multi_screen_abstract.h"
#include "offline_controller.h"
#include "screen_initializers.h"
#include "slides_ended.h"
#include "service_ctl.h"
#include "test_client_core.h"
#include "xoq_servers_data.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHostAddress>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>

#include <memory>

class ProgramWindow : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_owned = offlineController(&MainWindow::create, m_timings);
        m_app = m_owned.get();
        m_window = qobject_cast<MainWindow *>(m_app->mainWindow());
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override
    {
        m_owned.reset();
        ScreenInitializers::clear();
    }
    // No slide of the window is under way.
    bool settled() const { return xoq_test::slidesEnded(m_window); }
    // Shows the screen and waits for the slide to end, as the user would.
    void show(void (MainWindow::*a_activate)())
    {
        (m_window->*a_activate)();
        EXPECT_TRUE(waitUntil([this] { return settled(); }));
    }
    // Waits until the layout is in view with the named screen in it, the slides ended.
    template <class Layout> bool waitFor(const QString &a_screen)
    {
        return waitUntil([&] {
            auto *layout = m_window->mainScreen()->findSubScreen<Layout>();
            return layout && m_window->mainScreen()->currentScreen() == layout &&
                   layout->currentScreenName() == a_screen && settled();
        });
    }
    template <typename T = QWidget> T *child(QWidget *a_screen, const char *a_name)
    {
        T *found = a_screen->findChild<T *>(a_name);
        EXPECT_NE(found, nullptr) << a_name;
        return found;
    }
    template <class Layout, class T> T *screen()
    {
        auto *layout = m_window->mainScreen()->findSubScreen<Layout>();
        T *found = layout ? layout->template findSubScreen<T>() : nullptr;
        EXPECT_NE(found, nullptr);
        return found;
    }

    TestClientCore m_core;
    // The controller's timings, which a test may shorten before SetUp.
    AppController::Timings m_timings;
    std::unique_ptr<AppController> m_owned;
    AppController *m_app = nullptr; // m_owned's
    MainWindow *m_window = nullptr;
};

// The window shown and active under the program's sheet, with three servers to choose from and
// no service: the wait for one is made long enough never to end within a test, and no start is
// tried (each try reports the link as connecting again, which takes Connect away mid-test).
class StyledProgramWindow : public ProgramWindow {
  protected:
    void SetUp() override
    {
        qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
        XoqServersData *servers = XoqServersData::instance();
        servers->addServer(XoqServerLocation(), "Auto", "198.18.0.1", 8443);
        servers->addServer(XoqServerLocation(), "NL.Amsterdam", "198.18.0.2", 8443);
        servers->addServer(XoqServerLocation(), "DE.Frankfurt", "198.18.0.3", 8443);
        AppController::Timings timings;
        timings.serviceWaitMs = kNoServiceWaitEndMs;
        timings.serviceStartDelayMs = kNoServiceWaitEndMs;
        m_timings = timings;
        ProgramWindow::SetUp();
        ASSERT_TRUE(xoq_test::showActive(m_window));
    }
    void TearDown() override
    {
        ProgramWindow::TearDown();
        qApp->setStyleSheet(QString());
    }

    static constexpr int kNoServiceWaitEndMs = 10 * 60 * 1000;
};

// Only for the tests whose build names the fake service.
#ifdef XOQ_FAKE_SERVICE
class ProgramWindowWithService : public ProgramWindow {
  protected:
    void SetUp() override
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : m_serviceSwitches) {
            environment.insert(name, QStringLiteral("1"));
        }
        m_service.process().setProcessEnvironment(environment);
        const QString path =
            m_service.start(QStringLiteral(XOQ_PYTHON), QStringLiteral(XOQ_FAKE_SERVICE));
        ASSERT_FALSE(path.isEmpty());
        ProgramWindow::SetUp();
        m_app->serviceCtl()->setServicePath(path);
        m_window->show();
        ASSERT_TRUE(waitUntil(
            [this] { return m_app->stateMachine()->guiStartedMainLoginSignIn.active(); }));
    }
    void TearDown() override
    {
        ProgramWindow::TearDown();
        m_service.stop();
    }

    // The fake service's switches (FAKE_... variables set to 1), chosen before SetUp.
    QStringList m_serviceSwitches;
    FakeServiceProcess m_service;
};
#endif

#endif
