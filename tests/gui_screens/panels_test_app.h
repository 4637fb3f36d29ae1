#ifndef XOQ_TESTS_PANELS_TEST_APP_H
#define XOQ_TESTS_PANELS_TEST_APP_H
// The application controller as the panels' and bug-report screens' initialisers need it: the
// client core in a folder of the test's own, a window the test chooses, a service link that
// leads nowhere and a start command that starts nothing, so only the test's own feeds happen.

#include "app_controller.h"
#include "main_window_base.h"
#include "offline_controller.h"
#include "screen_initializers.h"
#include "service_ctl.h"
#include "test_client_core.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <memory>

class PanelsTestApp : public ::testing::Test {
  protected:
    // Builds the controller with the window the factory makes, then leaves in the registry only
    // what the test registers itself.
    AppController *makeApp(const AppController::MainWindowFactory &factory)
    {
        m_core = std::make_unique<TestClientCore>();
        m_owned = offlineController(factory);
        ScreenInitializers::clear();
        return m_owned.get();
    }
    void TearDown() override
    {
        ScreenInitializers::clear();
        m_owned.reset();
        m_core.reset();
    }

    std::unique_ptr<TestClientCore> m_core;
    std::unique_ptr<AppController> m_owned;
};

#endif
