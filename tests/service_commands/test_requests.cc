// Every request that only checks its payload and hands it on: which signal it raises with which
// values, or that it is dropped, with the warning it logs. None of them answers anything itself.
#include "service_cmd_fixture.h"

using namespace XoqServiceCommands;

namespace {

struct Row {
    const char *command;
    const char *payload;  // JSON text of the "params" member; null: none at all
    const char *expected; // the one signal raised, "" for none
    const char *warning;  // a text the warnings hold, null for no warning at all
};

const Row kRows[] = {
    // "connection": Disconnect wins over everything else; a connect needs address and port.
    {"connection", R"({"action": "Disconnect"})", "XoqCmdConnect::sigDisconnect()", nullptr},
    {"connection", R"({"action": "Disconnect", "address": "198.18.0.1", "port": 443})",
     "XoqCmdConnect::sigDisconnect()", nullptr},
    {"connection", R"({"action": "Connect", "address": "198.18.0.1", "port": 443})",
     "XoqCmdConnect::sigConnect(,,198.18.0.1,443)", nullptr},
    {"connection",
     R"({"action": "Connect", "address": "h", "port": 443, "user": "u", "password": "p"})",
     "XoqCmdConnect::sigConnect(u,p,h,443)", nullptr},
    {"connection", R"({"action": "Connect", "address": "198.18.0.1"})", "", nullptr},
    {"connection", R"({"action": "Connect", "port": 443})", "", nullptr},
    {"connection", R"({"action": "disconnect", "address": "h", "port": 1})",
     "XoqCmdConnect::sigConnect(,,h,1)", nullptr},
    {"connection", R"({"address": "h", "port": null})", "XoqCmdConnect::sigConnect(,,h,0)",
     nullptr},
    {"connection", R"({"address": "h", "port": 1, "user": 7, "password": ["p"]})",
     "XoqCmdConnect::sigConnect(,,h,1)", nullptr},
    // The port rule: whole numbers within a 32-bit int, cut to 16 bits; anything else is 0.
    {"connection", R"({"address": "h", "port": "443"})", "XoqCmdConnect::sigConnect(,,h,0)",
     nullptr},
    {"connection", R"({"address": "h", "port": 443.5})", "XoqCmdConnect::sigConnect(,,h,0)",
     nullptr},
    {"connection", R"({"address": "h", "port": 70000})", "XoqCmdConnect::sigConnect(,,h,4464)",
     nullptr},
    {"connection", R"({"address": "h", "port": 65535})", "XoqCmdConnect::sigConnect(,,h,65535)",
     nullptr},
    {"connection", R"({"address": "h", "port": 65536})", "XoqCmdConnect::sigConnect(,,h,0)",
     nullptr},
    {"connection", R"({"address": "h", "port": -1})", "XoqCmdConnect::sigConnect(,,h,65535)",
     nullptr},
    {"connection", R"({"address": "h", "port": 2147483648})", "XoqCmdConnect::sigConnect(,,h,0)",
     nullptr},
    {"connection", R"({"address": "h", "port": 1e300})", "XoqCmdConnect::sigConnect(,,h,0)",
     nullptr},
    {"connection", nullptr, "", nullptr},

    // "authorize": exactly "Auth"; the first missing key of address, password, port, user is
    // named.
    {"authorize",
     R"({"action": "Auth", "address": "h", "password": "p", "port": 8080, "user": "u"})",
     "XoqCmdAuth::sigAuth(u,p,h,8080)", nullptr},
    {"authorize",
     R"({"action": "Auth", "address": "h", "password": "p", "port": 70000, "user": "u"})",
     "XoqCmdAuth::sigAuth(u,p,h,4464)", nullptr},
    {"authorize", R"({"action": "auth", "address": "h", "password": "p", "port": 1, "user": "u"})",
     "", nullptr},
    {"authorize", R"({"address": "h", "password": "p", "port": 1, "user": "u"})", "", nullptr},
    {"authorize", R"({"action": "Auth", "address": "h", "port": 1})", "",
     "Not found mandatory key \"password\"  for establish a connection"},
    {"authorize", R"({"action": "Auth", "password": "p", "port": 1, "user": "u"})", "",
     "Not found mandatory key \"address\""},
    {"authorize", R"({"action": "Auth", "address": "h", "password": "p", "port": 1})", "",
     "Not found mandatory key \"user\""},
    {"authorize",
     R"({"action": "Auth", "address": null, "password": null, "port": null, "user": null})",
     "XoqCmdAuth::sigAuth(,,,0)", nullptr},

    // "stats": a JSON boolean and nothing else.
    {"stats", R"({"stream": true})", "XoqCmdStats::sigStreamOn()", nullptr},
    {"stats", R"({"stream": false})", "XoqCmdStats::sigStreamOff()", nullptr},
    {"stats", R"({"stream": "true"})", "", "Bad value"},
    {"stats", R"({"stream": 1})", "", "Bad value"},
    {"stats", R"({})", "", "Bad value"},

    // "tap driver": exact, case-sensitive actions.
    {"tap driver", R"({"action": "check"})", "XoqCmdTunTap::sigTapCheck()", nullptr},
    {"tap driver", R"({"action": "install"})", "XoqCmdTunTap::sigTapInstall()", nullptr},
    {"tap driver", R"({"action": "Check"})", "", nullptr},
    {"tap driver", R"({"action": "install "})", "", nullptr},
    {"tap driver", R"({})", "", nullptr},

    // "send server data": both members or nothing, silently.
    {"send server data", R"({"address": "198.18.0.7", "port": 8443})",
     "XoqCmdServerData::sigChangeServerData(198.18.0.7,8443)", nullptr},
    {"send server data", R"({"address": "198.18.0.7", "port": 70000})",
     "XoqCmdServerData::sigChangeServerData(198.18.0.7,4464)", nullptr},
    {"send server data", R"({"address": "198.18.0.7"})", "", nullptr},
    {"send server data", R"({"port": 8443})", "", nullptr},

    // "send bug report": a text, the empty one included; no window log was passed beside it.
    {"send bug report", R"({"message": "It hangs"})",
     "XoqCmdSendBugReport::sigBugReportSendRequest(It hangs,)", nullptr},
    {"send bug report", R"({"message": ""})", "XoqCmdSendBugReport::sigBugReportSendRequest(,)",
     nullptr},
    {"send bug report", R"({"message": 5})", "", "Bad value"},
    {"send bug report", R"({})", "", "Bad value"},

    // "send sign up request": email and password must be texts; site is not checked.
    {"send sign up request", R"({"site": "198.18.0.5", "email": "a@b.c", "password": "longpw"})",
     "XoqCmdSignUp::sigSignUpRequest(198.18.0.5,a@b.c,longpw)", nullptr},
    {"send sign up request", R"({"email": "a@b.c", "password": "longpw"})",
     "XoqCmdSignUp::sigSignUpRequest(,a@b.c,longpw)", nullptr},
    {"send sign up request", R"({"site": "s", "email": "a@b.c", "password": 12345})", "",
     "Bad value"},
    {"send sign up request", R"({"site": "s", "password": "longpw"})", "", "Bad value"},

    // "ping server": a non-empty host text and a port, or the warning.
    {"ping server", R"({"host": "", "port": 80})", "", "Empty value"},
    {"ping server", R"({"host": 7, "port": 80})", "", "Empty value"},
    {"ping server", R"({"host": "127.0.44.9"})", "", "Empty value"},

    // "create android tunnel": nothing at all.
    {"create android tunnel", R"({"address": "198.18.0.2", "gateway": "198.18.0.1"})", "", nullptr},
    {"create android tunnel", nullptr, "", nullptr},
};

TEST_F(ServiceCommands, RequestsRaiseTheirSignalOrAreDroppedUnanswered)
{
    for (const Row &row : kRows) {
        const std::string what = std::string(row.command) + " " + (row.payload ? row.payload : "");
        LogCapture log;
        request(row.command, row.payload);
        const QStringList expected = *row.expected ? QStringList{row.expected} : QStringList{};
        EXPECT_EQ(emitted(), expected) << what;
        EXPECT_TRUE(m_sent.isEmpty() && m_sentTo.isEmpty()) << what;
        bool warned = false;
        for (int i = 0; i < log.lines.size(); ++i) {
            warned = warned || log.types[i] == QtWarningMsg || log.types[i] == QtCriticalMsg;
        }
        if (row.warning) {
            EXPECT_TRUE(log.contains(QtWarningMsg, row.warning)) << what << "\n"
                                                                 << log.all().toStdString();
        } else {
            EXPECT_FALSE(warned) << what << "\n" << log.all().toStdString();
        }
        m_sent.clear();
        m_sentTo.clear();
    }
}

TEST_F(ServiceCommands, AuthorizeNamesOnlyTheFirstMissingKey)
{
    LogCapture log;
    request("authorize", R"({"action": "Auth", "address": "h", "port": 1})");
    EXPECT_EQ(log.count("Not found mandatory key"), 1);
    EXPECT_FALSE(log.contains("\"user\""));
}

TEST_F(ServiceCommands, RefusedPayloadsAreLoggedWithoutTheirSecrets)
{
    LogCapture log;
    request("send sign up request", R"({"site": "s", "password": "hunter2-secret"})");
    request("stats", R"({"stream": "x", "password": "hunter2-secret", "cookie": "c00kie-v"})");
    // One line: the warning with the payload it refused, secrets masked.
    EXPECT_TRUE(log.contains(QtWarningMsg, "Bad value"));
    bool whole = false;
    for (const QString &line : log.lines) {
        whole = whole || (line.startsWith("Bad value") && line.contains("\"stream\"") &&
                          line.contains("***"));
    }
    EXPECT_TRUE(whole) << log.all().toStdString();
    EXPECT_FALSE(log.contains("hunter2-secret"));
    EXPECT_FALSE(log.contains("c00kie-v"));
}

TEST_F(ServiceCommands, ServerChangeIsTakenUnderResultToo)
{
    // The windowed program sends this one request the way it sends its answers.
    request("send server data", R"({"address": "198.18.0.7", "port": 8443})", fakeOrigin(0),
            "result");
    EXPECT_EQ(emitted(), QStringList{"XoqCmdServerData::sigChangeServerData(198.18.0.7,8443)"});
}

} // namespace
