#ifndef XOQ_TESTS_OFFLINE_CONTROLLER_H
#define XOQ_TESTS_OFFLINE_CONTROLLER_H
// The application controller with a service link that leads nowhere: no socket is at its path
// and the start command starts nothing, so only what the test feeds
// reaches the screens. The window factory, when the test wants one, is set before.

#include "app_controller.h"
#include "service_ctl.h"

inline AppController *offlineController()
{
    AppController *app = AppController::instance();
    app->serviceCtl()->setServicePath(QStringLiteral("/nonexistent/YaltoVPN/channel.sock"));
    XoqServiceStartCommand nothing;
    nothing.program = QStringLiteral("/bin/true");
    app->serviceCtl()->setStartCommand(nothing);
    return app;
}

#endif
