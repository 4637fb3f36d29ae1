// The service's state machine driven by stand-ins for the session, the streamer, the service
// object, the VPN channel and the connection command: the regions, their names and initial
// states, the allowed-transition tables and their refusals, the wiring of the service with its
// triggers, and the indicator values reported and cached along a connection.
#include "xoq_state_machine.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkReply>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTest>

#include <functional>
#include <memory>

#include "../commands/log_capture.h"
#include "hang_bound.h"
#include "xoq_shared.h"

// The objects whose signals drive the machine, with the real ones' signatures.
class FakeSession : public QObject {
    Q_OBJECT
  signals:
    // Wired in two regions: it takes the session from _cdbHSRequested to _cdbHSReplied and the
    // stream from _handshakeRequest to _handshakeReply. Which one moves depends only on the step
    // that is active when it comes.
    void encryptInitialized();
    void errorEncryptInitialization(const QString &msg);
    void errorNetwork(const QString &msg);
    // The text signatures in wire() choose between this overload and the one above. A plain member
    // pointer to errorNetwork would be ambiguous.
    void errorNetwork(int code, const QString &msg);
    void authorized(const QString &cookie);
    void errorAuthorization(const QString &msg);
    void logouted();
    // Starts the stream region. It is separate from authorized, which only completes the session's
    // login, so a test has to emit both to get past _disconnected.
    void onAuthorized();
    // One emission moves two regions: the stream goes from _netconfigProvided to _networkError and
    // the tunnel from _tunEnabled to _tunIdle.
    void usrDataChanged(const QString &address, ushort port);
};

// Its errorNetwork has the same signature as the session's, so the sender in the transition tells
// them apart. The tunnel is parked by this one and not by the session's.
class FakeStreamer : public QObject {
    Q_OBJECT
  signals:
    void streamOpened();
    // The signature text in wire() has to spell the enum with its QNetworkReply scope, because
    // signals are matched by the parameter type as written here.
    void sigStreamOpenNetworkError(QNetworkReply::NetworkError error);
    void sigStreamOpenBadResponseError();
    void errorNetwork(const QString &msg);
    void streamClosed();
};

class FakeService : public QObject {
    Q_OBJECT
  signals:
    void sigServiceStarted();
    // Besides withdrawing the user's connect request, this has edges of its own: _networkErr to
    // _cdbLogouted, _cdbLogined to _logoutRequest and _channelsOpen to _disconnected.
    void sigServiceError();
    void sigServiceStopped();
    void sigErrorAuth();
    void streamReconnecting();
    void streamDisconnecting();
    void sessionReconnecting();
};

// Feeds the last stream step and the whole tunnel region. Both netConfig signals lead from
// _serviceProvided to _netconfigProvided, and the tunnel follows tunCreated and tunDestroyed.
class FakeVpnChannel : public QObject {
    Q_OBJECT
  signals:
    void netConfigReceived(const QString &address, const QString &gateway);
    void netConfigReceivedSame();
    void tunCreated();
    void tunDestroyed();
    void androidPermissionDenied();
};

// Changes only the user-request region directly. The session and stream react to the entry of the
// request states, so other sources of the same request have the same effect on them.
class FakeCmdConnect : public QObject {
    Q_OBJECT
  signals:
    void sigConnect();
    void sigConnectNoAuth();
    void sigDisconnect();
};

namespace {

// The allowed edges of each region as "from>to" suffix pairs, as the service's design lists them.
const QSet<QString> &allowedEdges()
{
    // Kept apart from the machine's own table so that the two can be compared. Direction matters:
    // "_tunDisabled>_tunEnabled" and its reverse are separate entries, and a pair missing here
    // must be refused. Suffixes are enough as keys because no step suffix occurs in two regions.
    static const QSet<QString> edges{
        // session
        "_cdbLogouted>_cdbHSRequested",
        "_cdbHSRequested>_cdbHSReplied",
        "_cdbHSRequested>_networkErr",
        "_cdbHSReplied>_cdbLogined",
        "_cdbHSReplied>_cdbLogouted",
        "_cdbHSReplied>_networkErr",
        "_networkErr>_cdbLogouted",
        "_networkErr>_cdbHSRequested",
        "_cdbLogined>_logoutRequest",
        "_logoutRequest>_cdbLogouted",
        // stream
        "_disconnected>_handshakeRequest",
        "_handshakeRequest>_handshakeReply",
        "_handshakeRequest>_networkError",
        "_handshakeRequest>_disconnected",
        "_handshakeReply>_channelsOpen",
        "_handshakeReply>_networkError",
        "_handshakeReply>_disconnected",
        "_channelsOpen>_serviceProvided",
        "_channelsOpen>_disconnected",
        "_channelsOpen>_networkError",
        "_serviceProvided>_netconfigProvided",
        "_serviceProvided>_networkError",
        "_serviceProvided>_disconnected",
        "_netconfigProvided>_networkError",
        "_netconfigProvided>_disconnected",
        "_networkError>_handshakeRequest",
        "_networkError>_disconnected",
        // tunnel
        "_tunDisabled>_tunEnabled",
        "_tunEnabled>_tunIdle",
        "_tunEnabled>_tunDisabled",
        "_tunIdle>_tunEnabled",
        "_tunIdle>_tunDisabled",
    };
    return edges;
}

// Cuts the name at its first underscore and keeps the underscore: "sessionFalse_networkErr" gives
// "_networkErr", the form used in allowedEdges() and accepted by findState().
QString suffixOf(const XoqState *s)
{
    return s->name().mid(s->name().indexOf(QLatin1Char('_')));
}

// Records every reported indicator value as "type:state" in order.
struct Pushes {
    // The connection lasts as long as the machine, but the lambda writes through a raw pointer to
    // this object. A copied or moved Pushes would receive nothing, so the fixture holds it in
    // place behind a pointer.
    explicit Pushes(XoqStateMachine *machine)
    {
        QObject::connect(machine, &XoqStateMachine::stateChanged, machine,
                         [this](const XoqIndicator &i) {
                             list.append(i.typeToString() + ':' + i.stateToString());
                         });
    }
    // Hands over the list and empties it, so the next call shows only what was reported in
    // between. Tests also call it with the result ignored, to drop the reports of their setup.
    QStringList take()
    {
        QStringList out = list;
        list.clear();
        return out;
    }
    QStringList list;
};

// A test usually calls wire(), then start(), then emits signals from the fakes, and calls settle()
// before it looks at states or reports. The googletest fixture is built anew for each test, so no
// state carries over.
class StateMachineTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_machine = std::make_unique<XoqStateMachine>();
        // Has to be connected before the event loop runs, or the reports made on the first entries
        // would be lost.
        m_pushes = std::make_unique<Pushes>(m_machine.get());
    }

    // The start is queued; the first entries happen once the event loop runs.
    void start()
    {
        // Waits for the machine to be running, then settle() lets the initial states be entered. A
        // failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(waitUntil([this] { return m_machine->machine()->isRunning(); }));
        settle();
    }
    static void settle() { QCoreApplication::processEvents(); }

    // The service's wiring, in its order; every edge is one the tables allow.
    void wire()
    {
        XoqIndicatorSession *se = m_machine->session();
        XoqIndicatorStream *st = m_machine->stream();
        XoqIndicatorTunnel *tu = m_machine->tunnel();
        // The request states serve as senders: their entered() signal drives the session and
        // stream. sigConnect and sigConnectNoAuth therefore need no rows of their own, since both
        // end in entering the same state.
        XoqState *connectEntered = m_machine->userRequestConnect();
        XoqState *disconnectEntered = m_machine->userRequestDisconnect();
        // One edge: while from is active in region, the sender's signal moves it to to. Several
        // rows may share from and to with different signals, and one signal may appear in several
        // regions.
        struct Row {
            XoqIndicatorStateAbstract *region;
            XoqState *from;
            XoqState *to;
            const QObject *sender;
            // Mostly a bare signature. One row uses SIGNAL(), which puts a code character in front
            // of the text, so that form is covered as well.
            const char *signal;
        };
        // Signatures in the several spellings callers use; the machine normalises them.
        const Row rows[] = {
            {se, se->cdbLogouted(), se->cdbHSRequested(), connectEntered, "entered()"},
            {se, se->cdbHSRequested(), se->cdbHSReplied(), &m_session, "encryptInitialized()"},
            {se, se->cdbHSRequested(), se->networkErr(), &m_session,
             "errorEncryptInitialization(QString)"},
            {se, se->cdbHSRequested(), se->networkErr(), &m_session,
             "errorNetwork (const QString&)"},
            {se, se->cdbHSRequested(), se->networkErr(), &m_session, "errorNetwork(int, QString)"},
            {se, se->networkErr(), se->cdbHSRequested(), &m_service, "sessionReconnecting()"},
            {se, se->networkErr(), se->cdbLogouted(), &m_service, "sigServiceError()"},
            {se, se->cdbHSReplied(), se->networkErr(), &m_session, "errorNetwork(QString)"},
            {se, se->cdbHSReplied(), se->cdbLogined(), &m_session, "authorized(QString)"},
            {se, se->cdbHSReplied(), se->cdbLogouted(), &m_session, "errorAuthorization(QString)"},
            {se, se->cdbLogined(), se->logoutRequest(), disconnectEntered, "entered()"},
            {se, se->logoutRequest(), se->cdbLogouted(), &m_session, "logouted()"},
            {se, se->cdbLogined(), se->logoutRequest(), &m_service, "sigServiceStopped()"},
            {se, se->cdbLogined(), se->logoutRequest(), &m_service, SIGNAL(sigServiceError())},

            {st, st->disconnected(), st->handshakeRequest(), &m_session, "onAuthorized()"},
            {st, st->handshakeRequest(), st->handshakeReply(), &m_session, "encryptInitialized()"},
            {st, st->handshakeReply(), st->channelsOpen(), &m_streamer, "streamOpened()"},
            {st, st->handshakeRequest(), st->networkError(), &m_session, "errorNetwork(QString)"},
            {st, st->handshakeRequest(), st->networkError(), &m_session,
             "errorNetwork(int,QString)"},
            {st, st->handshakeRequest(), st->networkError(), &m_session,
             "errorEncryptInitialization(QString)"},
            {st, st->handshakeReply(), st->networkError(), &m_streamer,
             "sigStreamOpenNetworkError(QNetworkReply::NetworkError)"},
            {st, st->handshakeReply(), st->networkError(), &m_streamer,
             "sigStreamOpenBadResponseError()"},
            {st, st->handshakeReply(), st->networkError(), &m_streamer, "errorNetwork(QString)"},
            {st, st->channelsOpen(), st->serviceProvided(), &m_service, "sigServiceStarted()"},
            {st, st->channelsOpen(), st->disconnected(), &m_service, "sigServiceStopped()"},
            {st, st->channelsOpen(), st->disconnected(), &m_service, "sigServiceError()"},
            {st, st->channelsOpen(), st->disconnected(), disconnectEntered, "entered()"},
            {st, st->channelsOpen(), st->networkError(), &m_session, "errorNetwork(QString)"},
            {st, st->serviceProvided(), st->netconfigProvided(), &m_vpn,
             "netConfigReceived(QString, QString)"},
            {st, st->serviceProvided(), st->networkError(), &m_session, "errorNetwork(QString)"},
            {st, st->serviceProvided(), st->netconfigProvided(), &m_vpn, "netConfigReceivedSame()"},
            {st, st->serviceProvided(), st->disconnected(), disconnectEntered, "entered()"},
            {st, st->handshakeRequest(), st->disconnected(), disconnectEntered, "entered()"},
            {st, st->netconfigProvided(), st->networkError(), &m_streamer, "errorNetwork(QString)"},
            {st, st->netconfigProvided(), st->networkError(), &m_streamer, "streamClosed()"},
            {st, st->netconfigProvided(), st->networkError(), &m_session,
             "usrDataChanged(QString, ushort)"},
            {st, st->networkError(), st->handshakeRequest(), &m_service, "streamReconnecting()"},
            {st, st->networkError(), st->disconnected(), &m_service, "streamDisconnecting()"},
            {st, st->netconfigProvided(), st->disconnected(), &m_service, "streamDisconnecting()"},
            {st, st->handshakeReply(), st->disconnected(), &m_service, "streamDisconnecting()"},

            {tu, tu->tunDisabled(), tu->tunEnabled(), &m_vpn, "tunCreated()"},
            {tu, tu->tunEnabled(), tu->tunIdle(), &m_streamer, "errorNetwork(QString)"},
            {tu, tu->tunEnabled(), tu->tunIdle(), &m_session, "usrDataChanged(QString,ushort)"},
            {tu, tu->tunIdle(), tu->tunEnabled(), &m_vpn, "tunCreated()"},
            {tu, tu->tunIdle(), tu->tunDisabled(), &m_vpn, "tunDestroyed()"},
            {tu, tu->tunEnabled(), tu->tunDisabled(), &m_vpn, "tunDestroyed()"},
        };
        // A refused edge comes back as null, and the message names its two states. The assertion
        // then leaves wire() at once, so the later rows and the request triggers below are not
        // added.
        for (const Row &r : rows) {
            ASSERT_NE(r.region->addTransition(r.from, r.to, r.sender, r.signal), nullptr)
                << r.from->name().toStdString() << " -> " << r.to->name().toStdString();
        }
        // The request triggers are given partly as text and partly as member pointers, so both
        // forms of the call are exercised.
        m_machine->addUserRequestConnectTransition(&m_cmd, "sigConnect()");
        m_machine->addUserRequestConnectTransition(&m_cmd, &FakeCmdConnect::sigConnectNoAuth);
        m_machine->addUserRequestDisconnectTransition(&m_cmd, "sigDisconnect()");
        m_machine->addUserRequestDisconnectTransition(&m_service, "sigServiceError()");
        m_machine->addUserRequestDisconnectTransition(&m_service, "sigServiceStopped()");
        // sigErrorAuth and androidPermissionDenied have no row in the table above. They act on the
        // regions only through the entry of the disconnect request, whereas sigServiceError and
        // sigServiceStopped do both.
        m_machine->addUserRequestDisconnectTransition(&m_service, &FakeService::sigErrorAuth);
        m_machine->addUserRequestDisconnectTransition(&m_vpn, "androidPermissionDenied()");
    }

    // Session logged in and stream up with the tunnel: the machine as a working connection has it.
    void connectAll()
    {
        // Needs wire() and start() first. The order is the path itself: a signal that comes before
        // its step is active moves nothing, and the later ones would then find the wrong step too.
        // Nothing is asserted here, so callers check the states they rely on.
        emit m_cmd.sigConnect();
        emit m_session.encryptInitialized();
        emit m_session.authorized(QStringLiteral("cookie"));
        emit m_session.onAuthorized();
        // The second emission belongs to the stream. The session is already in _cdbLogined, which
        // has no edge on this signal, while onAuthorized has just put the stream into
        // _handshakeRequest.
        emit m_session.encryptInitialized();
        emit m_streamer.streamOpened();
        emit m_service.sigServiceStarted();
        emit m_vpn.netConfigReceived(QStringLiteral("198.19.0.2"), QStringLiteral("198.19.0.1"));
        emit m_vpn.tunCreated();
        settle();
    }

    // Takes a full name or a suffix. An unknown name gives false just like an inactive state, so
    // the result is a firm check only where true is expected.
    bool in(const char *name) const
    {
        XoqState *s = m_machine->findState(QString::fromLatin1(name));
        return s && s->active();
    }

    // The senders are declared before the machine. Members are destroyed in reverse order, so the
    // machine and its transitions go before the objects they listen to.
    FakeSession m_session;
    FakeStreamer m_streamer;
    FakeService m_service;
    FakeVpnChannel m_vpn;
    FakeCmdConnect m_cmd;
    std::unique_ptr<XoqStateMachine> m_machine;
    std::unique_ptr<Pushes> m_pushes;
};

} // namespace

TEST_F(StateMachineTest, RegionsHaveTheirNamesFlagsAndInitialStates)
{
    // Each indicator region has four value states, and its steps carry a value state's name as
    // prefix. A value state may have no step named after it, as with streamTrueToFalse.
    const QStringList expected{
        "session",
        "sessionFalse",
        "sessionFalseToTrue",
        "sessionTrue",
        "sessionTrueToFalse",
        "sessionFalse_cdbLogouted",
        "sessionFalse_networkErr",
        "sessionTrueToFalse_logoutRequest",
        "sessionFalseToTrue_cdbHSRequested",
        "sessionFalseToTrue_cdbHSReplied",
        "sessionTrue_cdbLogined",
        "stream",
        "streamFalse",
        "streamFalseToTrue",
        "streamTrue",
        "streamTrueToFalse",
        "streamFalse_disconnected",
        "streamFalseToTrue_handshakeRequest",
        "streamFalseToTrue_handshakeReply",
        "streamFalseToTrue_channelsOpen",
        "streamFalse_networkError",
        "streamFalseToTrue_serviceProvided",
        "streamTrue_netconfigProvided",
        "tunnel",
        "tunnelFalse",
        "tunnelFalseToTrue",
        "tunnelTrue",
        "tunnelTrueToFalse",
        "tunnelFalse_tunDisabled",
        "tunnelTrue_tunEnabled",
        "tunnelTrueToFalse_tunIdle",
        "statesRequest",
        "statesRequestDisconnect",
        "statesRequestConnect",
    };
    QStringList names;
    // The search is recursive and takes in every XoqState, so an added state fails the comparison
    // just as a missing one does.
    for (XoqState *s : m_machine->machine()->findChildren<XoqState *>()) {
        names.append(s->name());
        // Checked in both directions: the two network error steps must carry the flag, and no
        // other state may.
        EXPECT_EQ(s->isErrorState(),
                  s->name().endsWith("_networkErr") || s->name().endsWith("_networkError"))
            << s->name().toStdString();
    }
    // The order of findChildren follows the object tree, so both lists are sorted. Duplicates
    // remain and would still show.
    names.sort();
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(names, sorted);

    // Each step sits in the value state whose indicator value it stands for.
    const std::pair<const char *, const char *> groups[] = {
        {"_logoutRequest", "sessionTrue"},         {"_networkErr", "sessionFalse"},
        {"_cdbHSReplied", "sessionFalseToTrue"},   {"_networkError", "streamFalse"},
        {"_serviceProvided", "streamFalseToTrue"}, {"_netconfigProvided", "streamTrue"},
        {"_tunIdle", "tunnelTrueToFalse"},         {"_tunEnabled", "tunnelTrue"},
    };
    // The parent decides the reported value, not the name. _logoutRequest is named
    // sessionTrueToFalse_logoutRequest but must sit in sessionTrue, which is why a pending logout
    // reports no change.
    for (const auto &[step, group] : groups) {
        EXPECT_EQ(m_machine->findState(step)->parentState(), m_machine->findState(group)) << step;
    }

    // Parallel regions each keep an active step of their own, so one signal can move the stream
    // and the tunnel at once.
    EXPECT_EQ(m_machine->regions()->childMode(), QState::ParallelStates);
    start();
    // Eleven names: region, value state and step for each of the three indicators, plus the
    // request region with its one active state. The list is compared unsorted, so its order counts
    // too.
    EXPECT_EQ(
        m_machine->activeStateNames(),
        (QStringList{"session", "sessionFalse", "sessionFalse_cdbLogouted", "statesRequest",
                     "statesRequestDisconnect", "stream", "streamFalse", "streamFalse_disconnected",
                     "tunnel", "tunnelFalse", "tunnelFalse_tunDisabled"}));
    EXPECT_FALSE(m_machine->isUserRequestConnect());
}

TEST_F(StateMachineTest, StartReportsAndCachesFalseForEachIndicator)
{
    // The cache is filled by entering states, not by construction, so nothing may be there before
    // the start.
    EXPECT_TRUE(m_machine->indicators().isEmpty());
    start();
    QStringList pushed = m_pushes->take();
    // The regions start together and the order of their first reports is not what is tested, so it
    // is sorted away.
    pushed.sort();
    EXPECT_EQ(pushed, (QStringList{"session:false", "stream:false", "tunnel:false"}));
    QStringList cached;
    for (const XoqIndicator *i : m_machine->indicators()) {
        cached.append(i->typeToString() + ':' + i->stateToString());
    }
    cached.sort();
    // The cached values must agree with what was reported, so a reader of the cache and a listener
    // see the same thing.
    EXPECT_EQ(cached, pushed);
}

TEST_F(StateMachineTest, AllowedTableHoldsExactlyTheListedEdges)
{
    LogCapture log;
    for (XoqIndicator::Type type :
         {XoqIndicator::Type::Session, XoqIndicator::Type::Stream, XoqIndicator::Type::Tunnel}) {
        XoqIndicatorStateAbstract *region = m_machine->indicator(type);
        // Tries ordered pairs, including a step with itself. For the three tunnel steps that makes
        // nine pairs, of which five are allowed. The refused ones are the three self pairs and
        // _tunDisabled to _tunIdle.
        for (XoqState *from : region->subStates()) {
            for (XoqState *to : region->subStates()) {
                const QString edge = suffixOf(from) + '>' + suffixOf(to);
                // Cleared before each query so that entry 0 below belongs to this pair and not to
                // an earlier refusal.
                log.clear();
                const bool allowed = region->isTransitionAllowed(from, to);
                EXPECT_EQ(allowed, allowedEdges().contains(edge)) << edge.toStdString();
                // A refusal must also be logged. With nothing logged, value(0) gives an empty text
                // and a default type that is not a warning, so a silent refusal fails both checks.
                if (!allowed) {
                    // Both names are quoted text values in the refusal.
                    EXPECT_EQ(log.lines.value(0), QStringLiteral("Transition from \"%1\" to \"%2\" "
                                                                 "not allowed")
                                                      .arg(from->name(), to->name()));
                    EXPECT_EQ(log.types.value(0), QtWarningMsg);
                }
            }
        }
    }
}

TEST_F(StateMachineTest, EdgeOutsideTheTableIsRefusedAndNeverTaken)
{
    start();
    LogCapture log;
    XoqIndicatorTunnel *tu = m_machine->tunnel();
    // An idle tunnel can only come from an enabled one, so this edge is missing from the table and
    // the call must return null.
    EXPECT_EQ(tu->addTransition(tu->tunDisabled(), tu->tunIdle(), &m_vpn, "tunCreated()"), nullptr);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Transition from \"tunnelFalse_tunDisabled\" to "
                                           "\"tunnelTrueToFalse_tunIdle\" not allowed"));
    // Two lines are expected: the table check names the pair, and addTransition then reports that
    // it added nothing.
    EXPECT_TRUE(log.contains(QtWarningMsg, "Transition not allowed"));

    // A value state has no entry of its own in the table.
    log.clear();
    // Uses the member pointer form, so the refusal is seen on that path as well as on the text
    // path above.
    EXPECT_EQ(
        tu->addTransition(tu->stateFalse(), tu->tunEnabled(), &m_vpn, &FakeVpnChannel::tunCreated),
        nullptr);
    EXPECT_TRUE(
        log.contains(QtWarningMsg, "\"tunnelFalse state not contain in allowedTransitions map\""));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Transition not allowed"));

    m_pushes->take();
    // This is the signal both refused calls named. wire() was not called, so a move here could
    // only come from one of those edges.
    emit m_vpn.tunCreated();
    settle();
    EXPECT_TRUE(in("_tunDisabled"));
    EXPECT_EQ(m_pushes->take(), QStringList{});
}

TEST_F(StateMachineTest, ServiceWiringBuildsWithoutRefusal)
{
    // Must exist before wire(), or the warnings given while the edges are added would be missed.
    LogCapture log;
    wire();
    // Goes further than the null check in wire(): it also catches a warning from the request
    // triggers, whose results are not looked at there.
    EXPECT_FALSE(log.contains("not allowed")) << log.all().toStdString();
    EXPECT_FALSE(log.contains("not contain")) << log.all().toStdString();
}

TEST_F(StateMachineTest, ConnectionReportsEachValueChangeOnce)
{
    wire();
    start();
    // Drops the three false values reported at the start, so the checks below begin with the
    // connection itself.
    m_pushes->take();

    emit m_cmd.sigConnect();
    settle();
    EXPECT_TRUE(m_machine->isUserRequestConnect());
    EXPECT_TRUE(in("_cdbHSRequested"));
    // The request state's entry moves the session from _cdbLogouted to _cdbHSRequested, that is
    // from the false group to false_to_true.
    EXPECT_EQ(m_pushes->take(), QStringList{"session:false_to_true"});

    // A step inside one value reports nothing.
    emit m_session.encryptInitialized();
    // _cdbHSRequested and _cdbHSReplied share the parent sessionFalseToTrue, so the step changes
    // while the value does not.
    settle();
    EXPECT_TRUE(in("_cdbHSReplied"));
    EXPECT_TRUE(in("_disconnected")) << "the stream waits for the login";
    EXPECT_EQ(m_pushes->take(), QStringList{});

    emit m_session.authorized(QStringLiteral("cookie"));
    emit m_session.onAuthorized();
    settle();
    // Not sorted: the reports must come in the order of the signals, the session's login before
    // the stream's start.
    EXPECT_EQ(m_pushes->take(), (QStringList{"session:true", "stream:false_to_true"}));

    emit m_session.encryptInitialized();
    emit m_streamer.streamOpened();
    emit m_service.sigServiceStarted();
    settle();
    EXPECT_TRUE(in("_serviceProvided"));
    EXPECT_TRUE(in("_cdbLogined"));
    // The stream makes three moves here, through _handshakeReply and _channelsOpen to
    // _serviceProvided, all within streamFalseToTrue.
    EXPECT_EQ(m_pushes->take(), QStringList{});

    // Takes the unchanged-configuration signal, while connectAll() uses netConfigReceived, so the
    // tests cover both edges into _netconfigProvided.
    emit m_vpn.netConfigReceivedSame();
    emit m_vpn.tunCreated();
    settle();
    EXPECT_EQ(m_pushes->take(), (QStringList{"stream:true", "tunnel:true"}));
    QStringList cached;
    for (const XoqIndicator *i : m_machine->indicators()) {
        cached.append(i->typeToString() + ':' + i->stateToString());
    }
    cached.sort();
    // The cache keeps one entry per indicator with its latest value. The intermediate
    // false_to_true values are gone.
    EXPECT_EQ(cached, (QStringList{"session:true", "stream:true", "tunnel:true"}));
}

TEST_F(StateMachineTest, RefusedLoginEndsLoggedOutInOnePush)
{
    wire();
    start();
    emit m_cmd.sigConnect();
    emit m_session.encryptInitialized();
    settle();
    m_pushes->take();

    // The service turns the refusal into its own sigErrorAuth as well.
    emit m_session.errorAuthorization(QStringLiteral("Wrong password"));
    // By now the session is in _cdbLogouted, which has no edge on the disconnect request. Only the
    // request region moves, so a single session report remains.
    emit m_service.sigErrorAuth();
    settle();
    EXPECT_TRUE(in("_cdbLogouted"));
    EXPECT_FALSE(m_machine->isUserRequestConnect());
    EXPECT_EQ(m_pushes->take(), QStringList{"session:false"});
}

TEST_F(StateMachineTest, NodeHandshakeErrorDropsOnlyTheStream)
{
    wire();
    start();
    emit m_cmd.sigConnect();
    emit m_session.encryptInitialized();
    emit m_session.authorized(QStringLiteral("cookie"));
    emit m_session.onAuthorized();
    settle();
    m_pushes->take();

    // The session listens to this signal only during its own handshake and login steps. In
    // _cdbLogined it stays, and only the stream, in _handshakeRequest, takes the error.
    emit m_session.errorNetwork(QStringLiteral("timeout"));
    settle();
    EXPECT_TRUE(in("_networkError"));
    EXPECT_TRUE(in("_cdbLogined"));
    EXPECT_EQ(m_pushes->take(), QStringList{"stream:false"});

    // Leads from _networkError straight back to _handshakeRequest, so the stream can try again
    // without a new login.
    emit m_service.streamReconnecting();
    settle();
    EXPECT_TRUE(in("_handshakeRequest"));
    EXPECT_EQ(m_pushes->take(), QStringList{"stream:false_to_true"});
}

TEST_F(StateMachineTest, ServerChangeParksTheTunnelUntilItIsMadeAgain)
{
    wire();
    start();
    connectAll();
    m_pushes->take();

    // The stream and the tunnel both answer this one signal. Their order is not under test, hence
    // the sort below.
    emit m_session.usrDataChanged(QStringLiteral("198.18.0.9"), 8079);
    settle();
    EXPECT_TRUE(in("_networkError"));
    EXPECT_TRUE(in("_tunIdle"));
    QStringList pushed = m_pushes->take();
    pushed.sort();
    EXPECT_EQ(pushed, (QStringList{"stream:false", "tunnel:true_to_false"}));

    // An idle tunnel returns directly to _tunEnabled. The value goes from true_to_false back to
    // true and never passes through false.
    emit m_vpn.tunCreated();
    settle();
    EXPECT_TRUE(in("_tunEnabled"));
    EXPECT_EQ(m_pushes->take(), QStringList{"tunnel:true"});
}

TEST_F(StateMachineTest, DisconnectLogsOutAndTakesEverythingDown)
{
    wire();
    start();
    connectAll();
    m_pushes->take();

    // The command enters the disconnect request, whose entry moves the session from _cdbLogined to
    // _logoutRequest.
    emit m_cmd.sigDisconnect();
    settle();
    // The session stays true while its logout is pending; the stream has no edge of its own on
    // the request here and waits for the service's streamDisconnecting.
    EXPECT_TRUE(in("sessionTrueToFalse_logoutRequest"));
    EXPECT_TRUE(in("_netconfigProvided"));
    EXPECT_EQ(m_pushes->take(), QStringList{});

    emit m_service.streamDisconnecting();
    emit m_vpn.tunDestroyed();
    emit m_session.logouted();
    settle();
    // Unsorted again: the three values must fall in the order in which their signals were emitted
    // above.
    EXPECT_EQ(m_pushes->take(), (QStringList{"stream:false", "tunnel:false", "session:false"}));
    EXPECT_TRUE(in("_cdbLogouted"));
    EXPECT_TRUE(in("_disconnected"));
    EXPECT_TRUE(in("_tunDisabled"));
}

TEST_F(StateMachineTest, DisconnectDuringTheNodeHandshakeIgnoresALateAnswer)
{
    wire();
    start();
    emit m_cmd.sigConnect();
    emit m_session.encryptInitialized();
    emit m_session.authorized(QStringLiteral("cookie"));
    emit m_session.onAuthorized();
    settle();
    ASSERT_TRUE(in("_handshakeRequest"));

    // Unlike _netconfigProvided, _handshakeRequest does have an edge on the disconnect request, so
    // the stream drops at once without streamDisconnecting.
    emit m_cmd.sigDisconnect();
    settle();
    EXPECT_TRUE(in("_disconnected"));
    // From _disconnected the stream leaves only on onAuthorized, so these late answers of the
    // abandoned handshake find no edge.
    emit m_session.encryptInitialized();
    emit m_streamer.streamOpened();
    settle();
    EXPECT_TRUE(in("_disconnected"));
}

TEST_F(StateMachineTest, UserRequestFollowsEveryTrigger)
{
    wire();
    start();
    struct Case {
        const char *name;
        std::function<void()> connect;
        std::function<void()> disconnect;
    };
    const Case cases[] = {
        {"sigDisconnect", [this] { emit m_cmd.sigConnect(); },
         [this] { emit m_cmd.sigDisconnect(); }},
        {"sigServiceError", [this] { emit m_cmd.sigConnectNoAuth(); },
         [this] { emit m_service.sigServiceError(); }},
        {"sigServiceStopped", [this] { emit m_cmd.sigConnect(); },
         [this] { emit m_service.sigServiceStopped(); }},
        {"sigErrorAuth", [this] { emit m_cmd.sigConnect(); },
         [this] { emit m_service.sigErrorAuth(); }},
        {"androidPermissionDenied", [this] { emit m_cmd.sigConnect(); },
         [this] { emit m_vpn.androidPermissionDenied(); }},
    };
    // The cases share one machine, and each ends with the request withdrawn, so the next connect
    // is a real change. The session stays in _cdbHSRequested throughout, since none of these
    // disconnect triggers has an edge from there.
    for (const Case &c : cases) {
        c.connect();
        settle();
        EXPECT_TRUE(m_machine->isUserRequestConnect()) << c.name;
        c.disconnect();
        settle();
        EXPECT_FALSE(m_machine->isUserRequestConnect()) << c.name;
    }
}

TEST_F(StateMachineTest, StatesAreFoundByNameAndSuffix)
{
    XoqIndicatorSession *se = m_machine->session();
    // No start is needed: the states exist once the machine is built, and finding them does not
    // depend on which are active.
    EXPECT_EQ(m_machine->findState("sessionTrue_cdbLogined"), se->cdbLogined());
    EXPECT_EQ(m_machine->findState("_cdbLogined"), se->cdbLogined());
    EXPECT_EQ(m_machine->findState("session", "_logoutRequest"), se->logoutRequest());
    // The suffix exists, but in the session region. Naming a region limits the search to it, so
    // the result is null.
    EXPECT_EQ(m_machine->findState("stream", "_cdbLogined"), nullptr);
    // _networkErr is also the beginning of _networkError. The match must reach the end of the
    // name, or this lookup could return the stream's state.
    EXPECT_EQ(m_machine->findState("_networkErr"), se->networkErr());
    EXPECT_EQ(m_machine->findState("_networkError"), m_machine->stream()->networkError());
    EXPECT_EQ(m_machine->findState("statesRequestConnect"), m_machine->userRequestConnect());
    EXPECT_EQ(m_machine->findState("tunnelTrue"), m_machine->tunnel()->stateTrue());
    EXPECT_EQ(m_machine->findState("_nothing"), nullptr);
    EXPECT_EQ(m_machine->indicator(XoqIndicator::Type::Stream), m_machine->stream());
}

TEST(StateMachineInstance, InnermostScopeWinsAndTheOuterComesBack)
{
    XoqStateMachine outer;
    XoqSharedScope<XoqStateMachine> outerScope(&outer);
    EXPECT_EQ(XoqStateMachine::instance(), &outer);
    {
        // Declared before its scope, so at the closing brace the scope ends first and the outer
        // machine is current again before this one is destroyed.
        XoqStateMachine own;
        XoqSharedScope<XoqStateMachine> scope(&own);
        EXPECT_EQ(XoqStateMachine::instance(), &own);
    }
    EXPECT_EQ(XoqStateMachine::instance(), &outer);
}

TEST(StateMachineInstance, UseOutsideEveryScopeStops)
{
    // googletest runs the statement in a child process and matches the text against its error
    // output, so the test program itself survives. No scope may be open here, or instance() would
    // simply return that machine.
    EXPECT_DEATH(XoqStateMachine::instance(), "XoqStateMachine used before the program made it");
}

#include "test_state_machine.moc"
