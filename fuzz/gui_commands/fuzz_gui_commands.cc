// The windowed program's command objects on arbitrary messages from the service: every object
// registered, as the application controller does, and each input handed to the dispatcher.
#include "xoq_cmd_android_tunnel.h"
#include "xoq_cmd_auth.h"
#include "xoq_cmd_connect.h"
#include "xoq_cmd_last_connection_data.h"
#include "xoq_cmd_news.h"
#include "xoq_cmd_ping_server.h"
#include "xoq_cmd_send_bug_report.h"
#include "xoq_cmd_server_data.h"
#include "xoq_cmd_servers_list.h"
#include "xoq_cmd_sign_up.h"
#include "xoq_cmd_states.h"
#include "xoq_cmd_stats.h"
#include "xoq_cmd_tun_tap.h"
#include "xoq_cmd_user_data.h"
#include "xoq_json_cmd_controller.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

using namespace XoqGuiCommands;

namespace {

// Swallows Qt's log messages, so malformed input does not flood the output; a fatal message still
// ends the process once the handler returns.
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

struct GuiCommands {
    GuiCommands()
    {
        // The constructor body runs after all members are built, so the addresses handed over here
        // are of complete objects.
        for (XoqCmdAbstract *c : std::initializer_list<XoqCmdAbstract *>{
                 &stats, &states, &connect, &auth, &userData, &serverData, &bugReport,
                 &lastConnection, &tunTap, &ping, &serversList, &news, &android, &signUp}) {
            controller.addNewHandler(c);
        }
    }

    XoqJsonCmdController controller;
    XoqCmdStats stats;
    XoqCmdStates states;
    XoqCmdConnect connect;
    XoqCmdAuth auth;
    XoqCmdUserData userData;
    XoqCmdServerData serverData;
    XoqCmdSendBugReport bugReport;
    XoqCmdLastConnectionData lastConnection;
    XoqCmdTunTap tunTap;
    XoqCmdPingServer ping;
    XoqCmdServersList serversList;
    XoqCmdNews news;
    XoqCmdAndroidTunnel android;
    XoqCmdSignUp signUp;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Set before the commands are built, so messages from their constructors are dropped too;
    // later calls just set the same handler again.
    qInstallMessageHandler(quiet);
    // Built on the first input and never deleted, so whatever state the commands hold carries over
    // from one input to the next.
    static GuiCommands *cmds = new GuiCommands;
    // The explicit length lets zero bytes inside the input through, and no terminator is needed.
    cmds->controller.handleCmd(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    return 0;
}
