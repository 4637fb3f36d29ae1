// The service's command objects on arbitrary requests from the command channel. The two that
// make HTTP requests stand aside: arbitrary input would send them to arbitrary hosts. Every
// other object is registered as the service object does, and each input goes to the dispatcher.
#include "xoq_cmd_android_tunnel.h"
#include "xoq_cmd_auth.h"
#include "xoq_cmd_connect.h"
#include "xoq_cmd_last_connection_data.h"
#include "xoq_cmd_news.h"
#include "xoq_cmd_send_bug_report.h"
#include "xoq_cmd_server_data.h"
#include "xoq_cmd_sign_up.h"
#include "xoq_cmd_states.h"
#include "xoq_cmd_stats.h"
#include "xoq_cmd_tun_tap.h"
#include "xoq_cmd_user_data.h"
#include "xoq_json_cmd_controller.h"
#include "xoq_shared.h"
#include "xoq_state_machine.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

using namespace XoqServiceCommands;

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

struct ServiceCommands {
    ServiceCommands()
    {
        for (XoqCmdAbstract *c : std::initializer_list<XoqCmdAbstract *>{
                 &states, &connect, &auth, &userData, &bugReport, &signUp, &lastConnection, &tunTap,
                 &stats, &news, &serverData, &android}) {
            controller.addNewHandler(c);
        }
        // What the answers would carry, so that reading them runs too.
        userData.setUserData("user", "password", "198.18.0.1", 443);
        lastConnection.saveConnectionStartTime();
    }

    XoqStateMachine machine;
    XoqSharedScope<XoqStateMachine> scope{&machine};
    XoqJsonCmdController controller;
    XoqCmdStates states;
    XoqCmdConnect connect;
    XoqCmdAuth auth;
    XoqCmdUserData userData;
    XoqCmdSendBugReport bugReport;
    XoqCmdSignUp signUp;
    XoqCmdLastConnectionData lastConnection;
    XoqCmdTunTap tunTap;
    XoqCmdStats stats;
    XoqCmdNews news;
    XoqCmdServerData serverData;
    XoqCmdAndroidTunnel android;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qInstallMessageHandler(quiet);
    static ServiceCommands *cmds = new ServiceCommands;
    static QObject origin;
    cmds->controller.handleCmd(QByteArray(reinterpret_cast<const char *>(data), int(size)),
                               &origin);
    return 0;
}
