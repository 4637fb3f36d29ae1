// Dispatch of received messages to the command objects, building of sent messages, and the
// command and parameter tables.
#include "xoq_cmd_service_abstract.h"
#include "xoq_json_cmd_controller.h"
#include "xoq_json_params.h"
#include "log_capture.h"
#include "recording_cmd.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <stdexcept>

namespace {

class Dispatch : public ::testing::Test {
  protected:
    Dispatch()
    {
        // The order matters: SecondObjectForACommandIsRefused expects the "stats" object at
        // m_cmds[2].
        for (XoqCommand id : {CmdAuthorize, CmdConnection, CmdStats, CmdGetStates}) {
            m_cmds.emplace_back(std::make_unique<RecordingCmd>(id));
            m_controller.addNewHandler(m_cmds.back().get());
        }
    }
    // The id must be one of the four registered in the constructor. The cast holds because the
    // fixture registers only RecordingCmd objects.
    RecordingCmd &cmd(XoqCommand id)
    {
        return *static_cast<RecordingCmd *>(m_controller.getHandler(id));
    }
    // Adds up results and errors over all objects, so a message that went to the wrong object, or
    // to two, shows up in the total.
    int handledCount()
    {
        int n = 0;
        for (auto &c : m_cmds) {
            n += c->results.size() + c->errors.size();
        }
        return n;
    }

    XoqJsonCmdController m_controller;
    std::vector<std::unique_ptr<RecordingCmd>> m_cmds;
};

struct PayloadRow {
    const char *name;
    const char *message;
    XoqCommand target;
    QJsonObject payload;
};

TEST_F(Dispatch, PayloadReachesTheObjectOfItsCommand)
{
    // When both keys are present, "result" wins. A missing payload, or one that is a text or an
    // array, still reaches the object, as an empty one: the command alone is enough to be
    // dispatched.
    const QList<PayloadRow> rows{
        {"result over params",
         R"({"command": "stats", "params": {"p": 1}, "result": {"r": 2}})",
         CmdStats,
         {{"r", 2}}},
        {"params alone",
         R"({"command": "connection", "params": {"p": 1}})",
         CmdConnection,
         {{"p", 1}}},
        {"no payload", R"({"command": "get states"})", CmdGetStates, {}},
        {"text payload", R"({"command": "get states", "result": "x"})", CmdGetStates, {}},
        {"array payload", R"({"command": "stats", "params": [1, 2]})", CmdStats, {}},
        {"authorize by name", R"({"command": "authorize", "params": {}})", CmdAuthorize, {}},
    };
    for (const PayloadRow &row : rows) {
        // Clearing the results suffices for the total below, since no row here carries an error.
        for (auto &c : m_cmds) {
            c->results.clear();
        }
        m_controller.handleCmd(row.message);
        ASSERT_EQ(cmd(row.target).results.size(), 1) << row.name;
        EXPECT_EQ(cmd(row.target).results.first(), row.payload) << row.name;
        // Together with the target's single result, a total of one proves that no other object was
        // called.
        EXPECT_EQ(handledCount(), 1) << row.name;
    }
}

struct DropRow {
    const char *name;
    QByteArray message;
    QtMsgType level;
    const char *logged;
};

TEST_F(Dispatch, BadMessagesAreLoggedAndReachNoObject)
{
    // The level tells the cases apart: a readable message whose command has no object is a
    // warning, while one that cannot be read or has no command field is critical. A repeated key
    // makes the whole message bad at any depth, instead of one value quietly winning, and the last
    // row shows that this holds for text read as Latin-1 too.
    const QList<DropRow> rows{
        {"unknown name", R"({"command": "format disk", "params": {}})", QtWarningMsg,
         "Not found handler for command  \"format disk\""},
        {"name not a text", R"({"command": 3, "params": {}})", QtWarningMsg,
         "Not found handler for command "},
        {"name of no registered object", R"({"command": "get news"})", QtWarningMsg,
         "Not found handler for command  \"get news\""},
        {"no command", R"({"params": {"a": 1}})", QtCriticalMsg, "Not found command field"},
        {"not json", "{\"command\": \"connection\", \"params\": {\"password\": \"hunter2\"",
         QtCriticalMsg, "Bad command"},
        {"array document", "[1, 2]", QtCriticalMsg, "Not found command field"},
        {"empty", "", QtCriticalMsg, "Bad command"},
        {"repeated key", R"({"command": "stats", "params": {"p": [1]}, "params": {"p": [2]}})",
         QtCriticalMsg, "Bad command"},
        {"repeated key deep down", R"({"command": "stats", "result": {"x": [{"a": {}, "a": {}}]}})",
         QtCriticalMsg, "Bad command"},
        {"repeated key read as Latin-1",
         "{\"command\": \"stats\", \"result\": {\"n\": \"caf\xe9\", \"n\": [1]}}", QtCriticalMsg,
         "Bad command"},
    };
    for (const DropRow &row : rows) {
        LogCapture log;
        m_controller.handleCmd(row.message);
        // Nothing is cleared between rows: the total has to stay at zero, so one message that gets
        // through also fails the rows after it.
        EXPECT_EQ(handledCount(), 0) << row.name;
        EXPECT_TRUE(log.contains(row.level, row.logged))
            << row.name << ": " << log.all().toStdString();
        // The broken message carries a password, and the log line about it must not quote the
        // message.
        EXPECT_FALSE(log.contains("hunter2")) << row.name;
    }
}

TEST_F(Dispatch, BadUtf8IsReadAsLatin1)
{
    // The byte 0xE9 followed by a quote is not valid UTF-8; in Latin-1 it is an accented e, so the
    // name arrives whole rather than being refused.
    m_controller.handleCmd("{\"command\": \"stats\", \"result\": {\"name\": \"caf\xe9\"}}");
    ASSERT_EQ(cmd(CmdStats).results.size(), 1);
    EXPECT_EQ(cmd(CmdStats).results.first().value("name").toString(),
              QString::fromUtf8("caf\u00e9"));
}

// For rows with handled false, code and text are placeholders that the test does not compare.
struct ErrorRow {
    const char *name;
    const char *message;
    bool handled;
    int code;
    const char *text;
};

TEST_F(Dispatch, ErrorAnswersReachHandleError)
{
    // An error needs both keys, but the code need not be a number: the text "7" gives 0, not 7,
    // and the message is still delivered.
    const QList<ErrorRow> rows{
        {"code and message",
         R"({"command": "connection", "result": {"error": {"code": 6543, "message": "down"}}})",
         true, 6543, "down"},
        {"negative code",
         R"({"command": "connection", "result": {"error": {"code": -32002, "message": "net"}}})",
         true, -32002, "net"},
        {"code not a number",
         R"({"command": "connection", "result": {"error": {"code": "7", "message": "m"}}})", true,
         0, "m"},
        {"no message", R"({"command": "connection", "result": {"error": {"code": 1}}})", false, 0,
         ""},
        {"no code", R"({"command": "connection", "result": {"error": {"message": "m"}}})", false, 0,
         ""},
        {"error not an object", R"({"command": "connection", "result": {"error": "m"}})", false, 0,
         ""},
    };
    for (const ErrorRow &row : rows) {
        LogCapture log;
        auto &c = cmd(CmdConnection);
        c.errors.clear();
        c.results.clear();
        m_controller.handleCmd(row.message);
        // An error never counts as a result, not even when it is malformed and handleError is not
        // called either.
        EXPECT_TRUE(c.results.isEmpty()) << row.name;
        ASSERT_EQ(c.errors.size(), row.handled ? 1 : 0) << row.name;
        if (row.handled) {
            EXPECT_EQ(c.errors.first().code, row.code) << row.name;
            EXPECT_EQ(c.errors.first().message, row.text) << row.name;
            // The payload is the whole result object, with "error" still inside it, which shows
            // that m_currentObject is set while handleError runs.
            EXPECT_TRUE(c.errors.first().payload.contains("error")) << row.name;
        } else {
            EXPECT_TRUE(log.contains(
                QtCriticalMsg, "Bad error response from service. Must contains: code and message"))
                << row.name;
        }
    }
}

TEST_F(Dispatch, SecondObjectForACommandIsRefused)
{
    LogCapture log;
    RecordingCmd second(CmdStats);
    // Refusal must hold in both directions: the second object's messages do not go out through the
    // controller, and incoming ones do not reach it, while the first object goes on working as
    // before.
    m_controller.addNewHandler(&second);
    EXPECT_TRUE(log.contains(QtCriticalMsg, "Handler for command \"stats\" already exists"));
    EXPECT_EQ(m_controller.getHandler(CmdStats), m_cmds[2].get());

    QSignalSpy sent(&m_controller, &XoqJsonCmdController::sendXoqCmd);
    second.sendCmd();
    EXPECT_EQ(sent.size(), 0);
    cmd(CmdStats).sendCmd();
    // Still one in total, so the second attempt to register did not make the first object send
    // twice.
    EXPECT_EQ(sent.size(), 1);

    m_controller.handleCmd(R"({"command": "stats", "result": {}})");
    EXPECT_TRUE(second.results.isEmpty());
    EXPECT_EQ(cmd(CmdStats).results.size(), 1);
}

class ServiceCmd : public XoqCmdServiceAbstract {
  public:
    using XoqCmdServiceAbstract::XoqCmdServiceAbstract;
    void handle(const QJsonObject *) override {}
};

// Listens to the objects' own send signal, so no controller is involved and the bytes are compared
// exactly, down to the indentation and the final newline.
TEST(Messages, BuiltInTheIndentedFormWithTheRightPayloadKey)
{
    RecordingCmd request(CmdGetStates);
    ServiceCmd answer(CmdSendServerData);
    QSignalSpy reqSent(&request, &XoqCmdAbstract::send);
    QSignalSpy ansSent(&answer, &XoqCmdAbstract::send);
    const QJsonObject empty;
    const QJsonObject port{{"port", 80}};

    // No payload and an empty payload differ: without an argument the message has no "params" key,
    // while a pointer to an empty object writes one with empty braces.
    request.sendCmd();
    request.sendCmd(&empty);
    answer.sendCmd(&port);
    answer.sendError(-666, "Empty");

    ASSERT_EQ(reqSent.size(), 2);
    ASSERT_EQ(ansSent.size(), 2);
    EXPECT_EQ(reqSent[0][0].toByteArray(), "{\n    \"command\": \"get states\"\n}\n");
    EXPECT_EQ(reqSent[1][0].toByteArray(),
              "{\n    \"command\": \"get states\",\n    \"params\": {\n    }\n}\n");
    EXPECT_EQ(ansSent[0][0].toByteArray(),
              "{\n    \"command\": \"send server data\",\n    \"result\": {\n"
              "        \"port\": 80\n    }\n}\n");
    EXPECT_EQ(ansSent[1][0].toByteArray(),
              "{\n    \"command\": \"send server data\",\n    \"result\": {\n"
              "        \"error\": {\n            \"code\": -666,\n"
              "            \"message\": \"Empty\"\n        }\n    }\n}\n");
}

// Answers "get user data" to the asker alone and pushes "stats" to everyone, as the service's
// objects do.
class AnsweringCmd : public XoqCmdServiceAbstract {
  public:
    using XoqCmdServiceAbstract::XoqCmdServiceAbstract;
    // Echoes the payload, so a test can recognise the request in the answer. The object's own
    // command decides the route: replyCmd for the one asker, sendCmd for everyone.
    void handle(const QJsonObject *payload) override
    {
        if (m_cmd == CmdGetUserData) {
            replyCmd(payload);
        } else {
            sendCmd(payload);
        }
    }
};

TEST(Origin, AnswerGoesToTheAskerAndPushesToEveryone)
{
    XoqJsonCmdController controller;
    AnsweringCmd userData(CmdGetUserData);
    AnsweringCmd stats(CmdStats);
    controller.addNewHandler(&userData);
    controller.addNewHandler(&stats);
    QObject first;
    QObject second;
    QSignalSpy toOne(&controller, &XoqJsonCmdController::sendXoqCmdTo);
    QSignalSpy toAll(&controller, &XoqJsonCmdController::sendXoqCmd);

    // The two requests come from different origins. The answer must name the second one, and the
    // "stats" push goes to everyone although its request had an origin too.
    controller.handleCmd(R"({"command": "get user data", "params": {"asked": 2}})", &second);
    controller.handleCmd(R"({"command": "stats", "params": {"stream": true}})", &first);

    ASSERT_EQ(toOne.size(), 1);
    EXPECT_EQ(toOne[0][0].value<XoqCmdOrigin>(), &second);
    const QJsonObject asked{{"asked", 2}};
    EXPECT_EQ(toOne[0][1].toByteArray(),
              XoqCmdAbstract::buildMessage(CmdGetUserData, true, &asked));
    ASSERT_EQ(toAll.size(), 1);
    EXPECT_TRUE(toAll[0][0].toByteArray().contains("\"stats\""));
    // The origin lasts only as long as the request is handled; if it stayed set, a later reply
    // could go to a connection that did not ask.
    EXPECT_EQ(userData.origin(), nullptr);
}

TEST(Origin, AnswerWithNoAskerIsDroppedNotBroadcast)
{
    XoqJsonCmdController controller;
    AnsweringCmd userData(CmdGetUserData);
    controller.addNewHandler(&userData);
    QSignalSpy toOne(&controller, &XoqJsonCmdController::sendXoqCmdTo);
    QSignalSpy toAll(&controller, &XoqJsonCmdController::sendXoqCmd);
    LogCapture log;

    // A message handed on without its connection, and an answer made outside any request.
    controller.handleCmd(R"({"command": "get user data"})");
    const QJsonObject secret{{"password", "hunter2"}};
    // No request is being handled now, so there is no one to answer. Sending to everyone instead
    // would show the password to other connections, and the warning must not contain it either.
    userData.replyCmd(&secret);

    EXPECT_EQ(toOne.size(), 0);
    EXPECT_EQ(toAll.size(), 0);
    EXPECT_TRUE(log.contains(QtWarningMsg, "answer dropped"));
    EXPECT_FALSE(log.contains("hunter2"));
}

TEST(Tables, CommandNamesAndParameterKeys)
{
    EXPECT_EQ(XoqCmdAbstract::commandToString(CmdSendSignUpRequest), "send sign up request");
    EXPECT_EQ(XoqCmdAbstract::stringToCommand("get last connection data"),
              CmdGetLastConnectionData);
    // Names are matched with their case; one that is not in the table gives CmdUnknown, whereas
    // the opposite lookup below throws for a command without a name.
    EXPECT_EQ(XoqCmdAbstract::stringToCommand("Get States"), CmdUnknown);
    EXPECT_THROW(XoqCmdAbstract::commandToString(CmdLastConnectionParams), std::runtime_error);
    EXPECT_THROW(XoqCmdAbstract::commandToString(CmdNone), std::runtime_error);
    // Pins the size of the table, so adding or removing a command name means changing this number
    // as well.
    EXPECT_EQ(cmdStrings().size(), 14);

    EXPECT_EQ(XoqJsonParams::toString(XoqJsonParams::UpstreamSocket), "upstream_socket");
    EXPECT_EQ(XoqJsonParams::toString(XoqJsonParams::Host), "host");
    EXPECT_THROW(XoqJsonParams::toString(static_cast<XoqJsonParams::Params>(15)),
                 std::runtime_error);
}

TEST(Tables, AllowedParameters)
{
    struct Row {
        XoqCommand cmd;
        XoqJsonParams::Params param;
        bool allowed;
        const char *warning;
    };
    // A refusal can be silent or logged: User is simply not allowed for CmdPingServer, while the
    // last two rows must also warn. A null warning means that the log is not checked for that row.
    const QList<Row> rows{
        {CmdConnection, XoqJsonParams::Password, true, nullptr},
        {CmdPingServer, XoqJsonParams::Host, true, nullptr},
        {CmdPingServer, XoqJsonParams::User, false, nullptr},
        {CmdLastConnectionParams, XoqJsonParams::LastConnection, true, nullptr},
        {CmdStats, XoqJsonParams::ReadBytes, false,
         "Unknown XoqJsonParams. Maybe add his to paramsName?"},
        {CmdGetStates, XoqJsonParams::StateName, false,
         "Something wrong params list for command: \"get states\" is empty!"},
    };
    for (const Row &row : rows) {
        // Has to exist before isParamAllowed is called, because the warning is written during that
        // call.
        LogCapture log;
        EXPECT_EQ(XoqJsonParams::isParamAllowed(row.cmd, row.param), row.allowed) << row.cmd;
        if (row.warning) {
            EXPECT_TRUE(log.contains(QtWarningMsg, row.warning)) << log.all().toStdString();
        }
    }
}

} // namespace
