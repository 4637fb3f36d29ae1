#ifndef XOQ_CONNECTION_POLICY_H
#define XOQ_CONNECTION_POLICY_H
// The course of the user's connection from the login to the service's stop: when the service
// tries its stream to the node again, on which node, when it gives up, and the steps of its stop,
// which ends the connection before the process. The service tells it what happened (plain events,
// with the few facts of its own state it needs) and does what each answer says; the policy keeps
// the count of attempts, the pauses between them, the node list it rotates through and the stop's
// deadline, on a clock it is given. It never waits itself: wakeInMs() says when the service is to
// call wake().
//
// The count of attempts: 0 from a login until the node first gives an address, 1 once it has or
// once the first attempt failed, and one more with every attempt after a loss. Only the user ends
// the connection: a failure, the first attempt's too, is tried again. Five
// attempts go to the same node; after them another node of the list, counted from 1 again, or
// with the only node further attempts at the longest pause for as long as the user asks.
//
// The pauses: the first attempt after a connection that carried traffic goes at once; every
// other one waits its pause, twice the last one up to the cap, short again once the tunnel
// carries, the stream is down, the network is back or the user's Connect comes between attempts.
// A stream lost to a change of the network is tried again at once, uncounted.
//
// A node that fails for a while (its program hung, or every connection reset) is probed
// between the attempts whose pause is long: its answer after a probe it left unanswered means
// it is back, and the attempt waiting for its pause goes at once. Only that turn counts, so a
// node that answers the probe but fails the attempts keeps its pauses.
//
// Renewals of the login: a node that refuses the stream for the login gets a renewed one, the
// first at once; a node that goes on refusing every renewed login gets the next renewal only
// after a pause of its own, twice the last one up to its own cap, and meanwhile the attempts go
// to it with the login there is. A login that fails (no control server answers, or it refuses
// the login), the renewal's or the first, is a failed attempt: it is tried again after the
// pause, or at once when the network comes back, the user's Connect kept.

#include <QString>
#include <QtGlobal>

#include <functional>

#include "xoq_clock.h"
#include "xoq_server_info.h"

class XoqConnectionPolicy {
  public:
    // Reorders the node list before the move to another node.
    using Shuffle = std::function<void(XoqServerInfoList *)>;

    struct Settings {
        int pauseMs = 1000;
        int pauseMaxMs = 30000;
        int stopTimeoutMs = 10000;
        int renewPauseMaxMs = 600000;
    };

    enum class Step {
        None,
        // A new stream to the node in use, its host route put back first.
        Attempt,
        // The node refused the login: log out and in again, the tunnel kept in standby.
        RenewLogin,
        // The login failed and its pause is over: its key exchange and login again.
        RetryLogin,
        // The next attempts go to `node`: the login's data, the upstream and its host route.
        SwitchNode,
        // The user's request is Disconnect: the stream goes down (and the control-server list
        // on to the next).
        EndOnRequest,
        // The renewal had logged out already: the tunnel it kept goes down.
        TunnelDown,
        // The stop starts: the user's request becomes Disconnect.
        RequestStop,
        // All is down but the logout is still on its way: wait for its reply, then ask again.
        AwaitLogout,
        // All is down: the process may end.
        Stopped,
        // The stop waited long enough: the tunnel goes down all the same and the process ends.
        StopAnyway,
    };

    struct Decision {
        // A step alone is a whole decision.
        Decision(Step what = Step::None) : step(what) {}
        Step step;
        // Attempt and RenewLogin: the user's node first, with its host route (the login's
        // upstream may still be a control server).
        bool onUsersNode = false;
        // SwitchNode: the node.
        XoqServerInfo node;
    };

    static constexpr quint16 kAttemptsPerNode = 5;
    // Shorter pauses are not worth probing.
    static constexpr qint64 kProbeFromMs = 2000;

    // The clock outlives the policy.
    XoqConnectionPolicy(Settings settings, const XoqClock &clock,
                        Shuffle shuffle = shuffleBySeededRand());

    // The login is through. A renewed login goes on counting the attempts it serves.
    void loggedIn();
    // The node gave an address; the tunnel is to come up on it. True when this follows a loss
    // or a move to another node, so the windows hear of the server change.
    [[nodiscard]] bool configured();
    // The stream leaves the configured state.
    void configurationLeft();
    // The tunnel carries.
    Decision tunnelUp();
    // True when a tunnel error is a failed attempt: the tunnel was awaited, so the stream
    // counts as lost. Else the error is the worker's at a stop.
    [[nodiscard]] bool tunnelFailed();
    // The stream that is about to be lost brought frames but carried none of them: its tunnel
    // counts as never having carried, so the loss waits its pause as a failed attempt does.
    void carriedNothing();
    // The stream broke or an attempt failed.
    Decision streamLost(bool userWantsConnect, bool networkUp);
    // The stream is down (no attempt under way, none to come unless the login is renewed).
    Decision streamDown();
    // The node refused a stream for the login: the next attempt logs in again.
    Decision loginRefused();
    // The network's default gateway is back. `betweenAttempts`: the stream waits for its next.
    Decision networkBack(bool betweenAttempts);
    // The network is another now (or back while an attempt ran): the stream it loses, or the
    // attempt waiting for its pause, goes again at once.
    Decision networkChanged(bool betweenAttempts);
    // The login reached no control server, or the control server refused it.
    Decision loginFailed();
    // The user's Connect.
    Decision userConnect(bool betweenAttempts);
    // The user's request became Disconnect.
    Decision userDisconnect();
    // Whether the node is to be probed: an attempt waits for a pause of at least kProbeFromMs.
    bool probeWanted() const;
    // A probe of the node between attempts answered, or not.
    Decision nodeProbed(bool answered, bool betweenAttempts);
    // The time wakeInMs() named has come (or is near).
    Decision wake(bool betweenAttempts);
    // Milliseconds until wake() is due, 0 for at once; -1 when nothing waits.
    qint64 wakeInMs() const;

    // The stop; a second call is the same stop.
    Decision stop();
    // After the stop's request, each time the machine moves: whether it is all down.
    Decision stopProgress(bool allDown, bool logoutRunning);
    bool stopping() const { return m_stop != StopPhase::None; }

    void setNodes(const XoqServerInfoList &nodes) { m_nodes = nodes; }
    const XoqServerInfoList &nodes() const { return m_nodes; }
    quint16 attempt() const { return m_attempt; }
    // A renewal of the login is under way: the logout keeps the tunnel, the login keeps the count.
    bool renewingLogin() const { return m_renewing; }
    // The login waits to be tried again (the session rests between its attempts).
    bool loginWaits() const { return m_retryLogin; }

    // The C library's generator seeded with the time, each position swapped with one at or
    // before it.
    static Shuffle shuffleBySeededRand();

  private:
    enum class StopPhase { None, Waiting, Done };

    void waitFor(qint64 ms);
    void pauseThenAttempt();
    void resetPause();
    void renewSoonIfWaiting();
    Decision nextAttempt();
    Decision retryLogin();

    const Settings m_settings;
    const XoqClock &m_clock; // not owned
    const Shuffle m_shuffle;
    XoqServerInfoList m_nodes;
    quint16 m_attempt = 0;
    int m_pauseMs;
    // When the next attempt is due on the clock; -1 when none waits for the time.
    qint64 m_attemptDue = -1;
    // A return of the network starts the next attempt (set between attempts after a loss).
    bool m_attemptOnNetworkBack = false;
    // The tunnel carried since the last attempt, so the next one need not wait.
    bool m_carried = false;
    // The pause due when the tunnel last came up on this connection (0 before it did).
    int m_pauseBeforeCarrying = 0;
    // The node refused the last stream for the login: the next attempt renews the login.
    bool m_refused = false;
    // A renewal went without its pause since the tunnel last carried.
    bool m_renewedAtOnce = false;
    bool m_renewing = false;
    // The pause before the next renewal, and when it may come (-1: at once).
    int m_renewPauseMs;
    qint64 m_renewDue = -1;
    // The renewal's login waits for its pause (or the network) to be tried again.
    bool m_retryLogin = false;
    // The network changed since the stream last went down: the next loss is tried again at once.
    bool m_networkChanged = false;
    // The node gave an address since the login (a renewal's included).
    bool m_configuredSinceLogin = false;
    // The node gave an address and the tunnel has not come up on it yet.
    bool m_tunnelAwaited = false;
    // A probe went unanswered since the node last gave an address or a probe's answer started
    // an attempt.
    bool m_nodeSilent = false;
    StopPhase m_stop = StopPhase::None;
    qint64 m_stopDue = -1;
};

#endif
