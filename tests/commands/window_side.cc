/*
 * Bundles one command controller with four command objects and forwards plain calls to them. The
 * constructor registers each command with the controller, so a test can feed replies in through
 * controller() and watch the signals of the objects handed out as plain QObject pointers. Those
 * pointers and the controller reference belong to the WindowSide and end with it.
 */
#include "window_side.h"

#include "xoq_cmd_connect.h"
#include "xoq_cmd_stats.h"
#include "xoq_cmd_tun_tap.h"
#include "xoq_cmd_user_data.h"
#include "xoq_json_cmd_controller.h"

using namespace XoqGuiCommands;

struct WindowSide::Commands {
    XoqJsonCmdController controller;
    XoqCmdConnect connect;
    XoqCmdUserData userData;
    XoqCmdStats stats;
    XoqCmdTunTap tunTap;
};

WindowSide::WindowSide() : m_commands(std::make_unique<Commands>())
{
    // The list's type is spelled out because the four pointers have different classes and auto
    // couldn't deduce a common one.
    for (XoqCmdAbstract *cmd :
         std::initializer_list<XoqCmdAbstract *>{&m_commands->connect, &m_commands->userData,
                                                 &m_commands->stats, &m_commands->tunTap}) {
        m_commands->controller.addNewHandler(cmd);
    }
}

// Defined here, where Commands is complete, as the unique_ptr needs the full type to delete it.
WindowSide::~WindowSide() = default;

XoqJsonCmdController &WindowSide::controller()
{
    return m_commands->controller;
}

void WindowSide::connect(const QString &address, quint16 port, const QString &user,
                         const QString &password)
{
    m_commands->connect.sendCmdConnect(address, port, user, password);
}

void WindowSide::disconnect()
{
    m_commands->connect.sendCmdDisconnect();
}

void WindowSide::requestUserData()
{
    m_commands->userData.requestUserData();
}

void WindowSide::requestStats(bool on)
{
    m_commands->stats.requestTrafficStats(on);
}

void WindowSide::checkTap()
{
    m_commands->tunTap.sendTapAction(false);
}

QObject *WindowSide::connectCmd()
{
    return &m_commands->connect;
}

QObject *WindowSide::userDataCmd()
{
    return &m_commands->userData;
}

QObject *WindowSide::statsCmd()
{
    return &m_commands->stats;
}

QObject *WindowSide::tunTapCmd()
{
    return &m_commands->tunTap;
}
