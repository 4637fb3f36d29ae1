// The states command turns the service's results into the connection-state signals.
#include "xoq_cmd_states.h"
#include "xoq_json_cmd_controller.h"
#include "log_capture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <map>
#include <memory>

using namespace XoqGuiCommands;

namespace {

// Records the names of the signals the object emits, in emission order.
class SignalLog {
  public:
    // Connects one lambda to each signal. The lambdas take no arguments, so the same macro fits
    // signals of any signature, and #sig turns the signal's identifier into the text the tests
    // compare with.
    explicit SignalLog(XoqCmdStates *s)
    {
#define XOQ_RECORD(sig)                                                                            \
    QObject::connect(s, &XoqCmdStates::sig, &m_context, [this] { m_names << #sig; })
        XOQ_RECORD(sigAuthorizing);
        XOQ_RECORD(sigAuthorized);
        XOQ_RECORD(sigUnauthorizing);
        XOQ_RECORD(sigUnauthorized);
        XOQ_RECORD(sigTunnelCreated);
        XOQ_RECORD(sigTunnelDestroyed);
        XOQ_RECORD(sigTunnelCreating);
        XOQ_RECORD(sigTunnelDestroying);
        XOQ_RECORD(sigStreamOpened);
        XOQ_RECORD(sigStreamOpening);
        XOQ_RECORD(sigStreamClosed);
        XOQ_RECORD(sigStreamClosing);
        XOQ_RECORD(sigAllIndicatorStatesIsFalse);
        XOQ_RECORD(sigAllIndicatorStatesIsTrue);
        XOQ_RECORD(sigUserStateConnect);
        XOQ_RECORD(sigUserStateDisconnect);
        XOQ_RECORD(sigServerChanged);
        XOQ_RECORD(sigServerNotChanged);
#undef XOQ_RECORD
    }
    QStringList emitted() const { return m_names; }
    void clear() { m_names.clear(); }

  private:
    // Receiver for the connections: when the recorder is destroyed they are cut, so a later
    // emission cannot reach the list of names.
    QObject m_context;
    QStringList m_names;
};

class States : public ::testing::Test {
  protected:
    States() { m_controller.addNewHandler(&m_states); }
    // Both values are put into the JSON text unescaped, so they must not contain quotes or
    // backslashes. The state is a string: "true" here is not a JSON boolean.
    void push(const char *name, const char *state)
    {
        m_controller.handleCmd(
            QString(R"({"command": "get states", "result": {"state_name": "%1", "state": "%2"}})")
                .arg(name, state)
                .toUtf8());
    }

    XoqJsonCmdController m_controller;
    XoqCmdStates m_states;
};

TEST_F(States, EachIndicatorStateGivesItsSignal)
{
    struct Row {
        const char *name;
        const char *state;
        const char *signal;
        XoqIndicator::State stored;
    };
    // The rows share one handler and their order matters. The unrecognised state "bogus" is stored
    // as False, just like "false". The final row leaves all three indicators false, so that row
    // also brings the all-false signal after its own.
    const QList<Row> rows{
        {"session", "false_to_true", "sigAuthorizing", XoqIndicator::FalseToTrue},
        {"session", "true", "sigAuthorized", XoqIndicator::True},
        {"session", "true_to_false", "sigUnauthorizing", XoqIndicator::TrueToFalse},
        {"stream", "false_to_true", "sigStreamOpening", XoqIndicator::FalseToTrue},
        {"stream", "true", "sigStreamOpened", XoqIndicator::True},
        {"stream", "true_to_false", "sigStreamClosing", XoqIndicator::TrueToFalse},
        {"tunnel", "false_to_true", "sigTunnelCreating", XoqIndicator::FalseToTrue},
        {"tunnel", "true", "sigTunnelCreated", XoqIndicator::True},
        {"tunnel", "true_to_false", "sigTunnelDestroying", XoqIndicator::TrueToFalse},
        {"tunnel", "bogus", "sigTunnelDestroyed", XoqIndicator::False},
        {"stream", "false", "sigStreamClosed", XoqIndicator::False},
        {"session", "false", "sigUnauthorized", XoqIndicator::False},
    };
    SignalLog log(&m_states);
    // Points at the live indicators, so each lookup after a push reads the value just stored.
    const std::map<std::string, XoqIndicator *> inds{{"session", m_states.sessionIndicator()},
                                                     {"stream", m_states.streamIndicator()},
                                                     {"tunnel", m_states.tunnelIndicator()}};
    for (const Row &row : rows) {
        log.clear();
        push(row.name, row.state);
        // Checks only the first signal, because the summary signal may follow it. If nothing was
        // emitted, value(0) gives an empty string, so the row fails without an out-of-range
        // access.
        EXPECT_EQ(log.emitted().value(0), row.signal) << row.name << " " << row.state;
        EXPECT_EQ(inds.at(row.name)->state, row.stored) << row.name << " " << row.state;
    }
}

TEST_F(States, AllTrueAndAllFalseFollowEveryIndicatorResult)
{
    SignalLog log(&m_states);
    push("session", "true");
    push("tunnel", "true");
    // Two of the three indicators are true and the stream is still false, so no summary signal is
    // due yet.
    EXPECT_EQ(log.emitted(), (QStringList{"sigAuthorized", "sigTunnelCreated"}));
    log.clear();
    push("stream", "true");
    EXPECT_EQ(log.emitted(), (QStringList{"sigStreamOpened", "sigAllIndicatorStatesIsTrue"}));
    log.clear();
    // Repeating a state that is already stored is not filtered out: both the stream signal and the
    // summary are emitted again.
    push("stream", "true");
    EXPECT_EQ(log.emitted(), (QStringList{"sigStreamOpened", "sigAllIndicatorStatesIsTrue"}));

    push("session", "false");
    push("stream", "false");
    // Discards the signals of the two preceding pushes, so that the last list holds only what the
    // tunnel result causes.
    log.clear();
    // The unknown word counts as false and turns off the last true indicator, so the summary
    // follows directly after the tunnel's own signal.
    push("tunnel", "nonsense");
    EXPECT_EQ(log.emitted(), (QStringList{"sigTunnelDestroyed", "sigAllIndicatorStatesIsFalse"}));
}

TEST_F(States, UserRequestAndServerChange)
{
    struct Row {
        const char *name;
        const char *state;
        const char *signal;
        const char *critical;
    };
    // Matching is exact, including case: "Connect" is accepted, while "connect" gives no signal
    // and a critical log entry.
    const QList<Row> rows{
        {"user_request_state", "Connect", "sigUserStateConnect", nullptr},
        {"user_request_state", "Disconnect", "sigUserStateDisconnect", nullptr},
        {"user_request_state", "connect", nullptr, "Unknown user state"},
        {"server_change_state", "ServerChanged", "sigServerChanged", nullptr},
        {"server_change_state", "ServerNotChanged", "sigServerNotChanged", nullptr},
        {"server_change_state", "changed", nullptr, "Unknown server changed state"},
    };
    SignalLog signals_(&m_states);
    for (const Row &row : rows) {
        LogCapture log;
        signals_.clear();
        push(row.name, row.state);
        // All three indicators are false, yet these results never give the all-false signal.
        EXPECT_EQ(signals_.emitted(), row.signal ? QStringList{row.signal} : QStringList{})
            << row.name << " " << row.state;
        if (row.critical) {
            EXPECT_TRUE(log.contains(QtCriticalMsg, row.critical));
        }
    }
}

TEST_F(States, IncompleteOrUnknownResultsChangeNothing)
{
    struct Row {
        const char *message;
        const char *warning;
    };
    // The first two rows each lack one of the two required fields. The third has both, but names
    // an indicator that does not exist; its expected text includes the spacing and quotes of the
    // logged line.
    const QList<Row> rows{
        {R"({"command": "get states", "result": {"state_name": "stream"}})",
         "Not found mandatory parameter!"},
        {R"({"command": "get states", "result": {"state": "true"}})",
         "Not found mandatory parameter!"},
        {R"({"command": "get states", "result": {"state_name": "engine", "state": "true"}})",
         "Not found handler for  \"engine\""},
    };
    // Set directly, which emits nothing. Starting from a value other than False makes an unwanted
    // reset of the stream visible, while the session, left at False, would reveal an unwanted
    // "true".
    m_states.streamIndicator()->state = XoqIndicator::True;
    SignalLog signals_(&m_states);
    for (const Row &row : rows) {
        LogCapture log;
        // Sent as raw text because push() fills in both fields and cannot produce an incomplete
        // result.
        m_controller.handleCmd(row.message);
        EXPECT_TRUE(signals_.emitted().isEmpty()) << row.message;
        EXPECT_TRUE(log.contains(QtWarningMsg, row.warning)) << log.all().toStdString();
    }
    EXPECT_EQ(m_states.streamIndicator()->state, XoqIndicator::True);
    EXPECT_EQ(m_states.sessionIndicator()->state, XoqIndicator::False);
}

TEST_F(States, RequestHasNoPayload)
{
    QSignalSpy sent(&m_controller, &XoqJsonCmdController::sendXoqCmd);
    m_states.requestStates();
    ASSERT_EQ(sent.size(), 1);
    // Compared byte for byte, so an added "result" key, even an empty one, would fail the test.
    EXPECT_EQ(sent[0][0].toByteArray(), "{\n    \"command\": \"get states\"\n}\n");
}

} // namespace
