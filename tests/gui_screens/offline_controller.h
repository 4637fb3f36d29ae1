#ifndef XOQ_TESTS_OFFLINE_CONTROLLER_H
#define XOQ_TESTS_OFFLINE_CONTROLLER_H
// The application controller with a service link that leads nowhere: no socket is at its path
// and the start command starts nothing, so only what the test feeds reaches the screens. The
// test owns it; it is the current controller until the test lets it go.

#include "app_controller.h"
#include "service_ctl.h"

#include <memory>

inline std::unique_ptr<AppController>
offlineController(const AppController::MainWindowFactory &windowFactory = {},
                  const AppController::Timings &timings = {})
{
    auto app = std::make_unique<AppController>(windowFactory, timings);
    app->serviceCtl()->setServicePath(QStringLiteral("/nonexistent/YaltoVPN/channel.sock"));
    XoqServiceStartCommand nothing;
    nothing.program = QStringLiteral("/bin/true");
    app->serviceCtl()->setStartCommand(nothing);
    return app;
}

#endif
