#ifndef XOQ_TESTS_OFFLINE_CONTROLLER_H
#define XOQ_TESTS_OFFLINE_CONTROLLER_H
// The application controller with a service link that leads nowhere: port 9 (discard) has no
// listener on loopback here and the start command starts nothing, so only what the test feeds
// reaches the screens. The window factory, when the test wants one, is set before.

#include "app_controller.h"
#include "service_ctl.h"

#include <QHostAddress>

inline AppController *offlineController()
{
    AppController *app = AppController::instance();
    app->serviceCtl()->setServiceAddress(QHostAddress::LocalHost, 9);
    XoqServiceStartCommand nothing;
    nothing.program = QStringLiteral("/bin/true");
    app->serviceCtl()->setStartCommand(nothing);
    return app;
}

#endif
