#include "xoq_connection_policy.h"

#include <QDebug>

#include <cstdlib>
#include <ctime>

using Decision = XoqConnectionPolicy::Decision;
using Step = XoqConnectionPolicy::Step;

XoqConnectionPolicy::XoqConnectionPolicy(Settings settings, const XoqClock &clock, Shuffle shuffle)
    : m_settings(settings), m_clock(clock), m_shuffle(std::move(shuffle)),
      m_pauseMs(settings.pauseMs), m_renewPauseMs(settings.pauseMs)
{
}

XoqConnectionPolicy::Shuffle XoqConnectionPolicy::shuffleBySeededRand()
{
    return [](XoqServerInfoList *nodes) {
        std::srand(unsigned(std::time(nullptr)));
        for (int i = 1; i < nodes->size(); ++i) {
            nodes->swapItemsAt(i, std::rand() % (i + 1));
        }
    };
}

void XoqConnectionPolicy::loggedIn()
{
    if (!m_renewing) {
        m_attempt = 0;
        m_configuredSinceLogin = false;
    }
    m_renewing = false;
}

bool XoqConnectionPolicy::configured()
{
    // A first address after failed first attempts is no change of server for the windows.
    const bool afterLoss = m_attempt != 0 && m_configuredSinceLogin;
    m_configuredSinceLogin = true;
    m_refused = false;
    m_attempt = 1;
    m_attemptOnNetworkBack = false;
    m_tunnelAwaited = true;
    m_pauseBeforeCarrying = 0;
    m_nodeSilent = false;
    return afterLoss;
}

void XoqConnectionPolicy::configurationLeft()
{
    m_tunnelAwaited = false;
}

// The pauses start short again only once the tunnel carries: a node that gives an address to a
// tunnel that cannot set its routes is no connection yet. A device that comes up only after its
// stream broke carries nothing, and must not cancel the attempt already due for that stream.
Decision XoqConnectionPolicy::tunnelUp()
{
    if (!m_tunnelAwaited) {
        return {};
    }
    m_tunnelAwaited = false;
    m_pauseBeforeCarrying = m_pauseMs;
    resetPause();
    m_carried = true;
    m_renewedAtOnce = false;
    m_renewPauseMs = m_settings.pauseMs;
    m_renewDue = -1;
    return {};
}

bool XoqConnectionPolicy::tunnelFailed()
{
    const bool awaited = m_tunnelAwaited;
    m_tunnelAwaited = false;
    return awaited;
}

// A relay on the path that changes frames it cannot read can break every stream once its tunnel
// is up; were each such loss tried again at once with the pauses short again, the client would
// reconnect in a loop as fast as the stream's stall watch tells.
void XoqConnectionPolicy::carriedNothing()
{
    m_carried = false;
    m_pauseMs = qMax(m_pauseMs, m_pauseBeforeCarrying);
}

Decision XoqConnectionPolicy::streamLost(bool userWantsConnect, bool networkUp)
{
    if (!userWantsConnect) {
        return {Step::EndOnRequest};
    }
    if (m_attempt == 0) {
        // Only the user ends the Connect: the first attempt is tried again as every other is.
        qInfo() << "Initial connect failed, trying again...";
        m_attempt = 1;
    }
    if (m_networkChanged && networkUp) {
        // The node is not to blame: the way to it changed under the stream.
        m_networkChanged = false;
        qInfo("The network changed, reconnecting at once, attempt %u", unsigned(m_attempt));
        resetPause();
        waitFor(0);
        m_attemptOnNetworkBack = true;
        return {};
    }
    if (m_attempt <= kAttemptsPerNode) {
        if (networkUp) {
            qInfo("Reconnecting, attempt %u", unsigned(m_attempt));
            if (m_carried) {
                // A connection that carried and broke is tried again at once.
                m_carried = false;
                qDebug("Next reconnect at once");
                waitFor(0);
            } else {
                pauseThenAttempt();
                renewSoonIfWaiting();
            }
        } else {
            qInfo() << "No auto reconnect untill network is online";
        }
        // A default route that comes back during the pause (a link back before its route) need
        // not wait for its end.
        m_attemptOnNetworkBack = true;
        ++m_attempt;
        return {};
    }
    if (m_nodes.size() <= 1) {
        // The only node: the user still asks for it, so it is tried on at the longest pause,
        // the tunnel kept in standby.
        qWarning("The server is not available, attempt %u after the longest pause",
                 unsigned(m_attempt));
        m_pauseMs = qMax(m_pauseMs, m_settings.pauseMaxMs);
        pauseThenAttempt();
        renewSoonIfWaiting();
        m_attemptOnNetworkBack = true;
        m_attempt = quint16(qMin<int>(m_attempt + 1, 0xFFFF));
        return {};
    }
    qCritical() << "We're out of reconnect attempts, try another server...";
    m_shuffle(&m_nodes);
    m_attempt = 1;
    pauseThenAttempt();
    Decision switchNode(Step::SwitchNode);
    switchNode.node = m_nodes.first();
    return switchNode;
}

// A time-out started for an earlier attempt must not fail the next one, and a stream the user
// ended is not tried again; a renewal of the login goes on with the pauses it has.
Decision XoqConnectionPolicy::streamDown()
{
    if (!m_renewing) {
        resetPause();
    }
    m_attemptOnNetworkBack = false;
    return {};
}

// A node that refuses the stream for the login (its control server no longer knows the session,
// as after a restart) refuses every reconnect with that login.
Decision XoqConnectionPolicy::loginRefused()
{
    m_refused = true;
    renewSoonIfWaiting();
    return {};
}

// A network that is back is a new start: no reason to wait for it.
Decision XoqConnectionPolicy::networkBack(bool betweenAttempts)
{
    if (!m_attemptOnNetworkBack) {
        return {};
    }
    m_attemptOnNetworkBack = false;
    resetPause();
    if (m_retryLogin) {
        return retryLogin();
    }
    return betweenAttempts ? nextAttempt() : Decision{};
}

Decision XoqConnectionPolicy::networkChanged(bool betweenAttempts)
{
    if (m_retryLogin) {
        resetPause();
        return retryLogin();
    }
    if (!betweenAttempts) {
        m_networkChanged = true;
        return {};
    }
    m_networkChanged = false;
    m_attemptOnNetworkBack = false;
    resetPause();
    return nextAttempt();
}

Decision XoqConnectionPolicy::loginFailed()
{
    qWarning() << "The login failed: it is tried again after the pause";
    m_retryLogin = true;
    pauseThenAttempt();
    m_attemptOnNetworkBack = true;
    return {};
}

Decision XoqConnectionPolicy::retryLogin()
{
    m_retryLogin = false;
    m_attemptDue = -1;
    return {Step::RetryLogin};
}

// The user's Connect while the service waits between attempts is a new start, not something to
// queue behind the pause.
Decision XoqConnectionPolicy::userConnect(bool betweenAttempts)
{
    if (m_retryLogin) {
        qInfo() << "Connect requested while the renewal waits, logging in at once";
        resetPause();
        return retryLogin();
    }
    if (!betweenAttempts) {
        return {};
    }
    qInfo() << "Connect requested while waiting between attempts, trying at once";
    resetPause();
    m_attempt = 1;
    Decision d = nextAttempt();
    d.onUsersNode = true;
    return d;
}

Decision XoqConnectionPolicy::userDisconnect()
{
    m_refused = false;
    m_networkChanged = false;
    if (m_retryLogin) {
        m_retryLogin = false;
        m_attemptDue = -1;
    }
    if (!m_renewing) {
        return {};
    }
    m_renewing = false;
    return {Step::TunnelDown};
}

bool XoqConnectionPolicy::probeWanted() const
{
    return m_attemptDue >= 0 && !m_retryLogin && m_stop == StopPhase::None &&
           m_attemptDue - m_clock.nowMs() >= kProbeFromMs;
}

// Each early attempt needs a silence of the node before it, so a node that answers probes and
// fails every attempt at once is asked no more often than its pauses say.
Decision XoqConnectionPolicy::nodeProbed(bool answered, bool betweenAttempts)
{
    if (!answered) {
        m_nodeSilent = true;
        return {};
    }
    if (!m_nodeSilent || !betweenAttempts || m_attemptDue < 0 || m_retryLogin) {
        return {};
    }
    m_nodeSilent = false;
    qInfo() << "The node answers again, reconnecting at once";
    m_attemptDue = -1;
    return nextAttempt();
}

Decision XoqConnectionPolicy::wake(bool betweenAttempts)
{
    const qint64 now = m_clock.nowMs();
    if (m_stop == StopPhase::Waiting && now >= m_stopDue) {
        m_stop = StopPhase::Done;
        m_stopDue = -1;
        qWarning() << "The disconnect did not end within" << m_settings.stopTimeoutMs
                   << "ms, stopping all the same";
        return {Step::StopAnyway};
    }
    if (m_attemptDue < 0 || now < m_attemptDue) {
        return {};
    }
    m_attemptDue = -1;
    if (m_retryLogin) {
        return retryLogin();
    }
    return betweenAttempts ? nextAttempt() : Decision{};
}

qint64 XoqConnectionPolicy::wakeInMs() const
{
    qint64 due = m_attemptDue;
    if (m_stopDue >= 0 && (due < 0 || m_stopDue < due)) {
        due = m_stopDue;
    }
    return due < 0 ? -1 : qMax<qint64>(due - m_clock.nowMs(), 0);
}

Decision XoqConnectionPolicy::stop()
{
    if (m_stop != StopPhase::None) {
        return {};
    }
    m_stop = StopPhase::Waiting;
    m_stopDue = m_clock.nowMs() + m_settings.stopTimeoutMs;
    return {Step::RequestStop};
}

// The logout goes out before the process ends; the stop's time-out bounds the wait.
Decision XoqConnectionPolicy::stopProgress(bool allDown, bool logoutRunning)
{
    if (m_stop != StopPhase::Waiting || !allDown) {
        return {};
    }
    if (logoutRunning) {
        return {Step::AwaitLogout};
    }
    m_stop = StopPhase::Done;
    m_stopDue = -1;
    qInfo() << "Disconnected, the service stops";
    return {Step::Stopped};
}

void XoqConnectionPolicy::waitFor(qint64 ms)
{
    m_attemptDue = m_clock.nowMs() + ms;
}

// A node that refuses at once would otherwise be asked again within a millisecond, forever:
// every attempt waits its pause, and each pause is twice the one before up to the cap.
void XoqConnectionPolicy::pauseThenAttempt()
{
    const int pause = m_pauseMs;
    m_pauseMs = qMin(qMax(pause, 1) * 2, qMax(m_settings.pauseMaxMs, pause));
    qDebug("Next reconnect in %d ms", pause);
    waitFor(pause);
}

void XoqConnectionPolicy::resetPause()
{
    m_attemptDue = -1;
    m_pauseMs = m_settings.pauseMs;
}

// The node answered, so it is back: its refusal is no reason to wait out a pause of up to the
// cap. Once only until the tunnel carries again, so a node that goes on refusing every renewed
// login is not asked in a loop.
void XoqConnectionPolicy::renewSoonIfWaiting()
{
    if (!m_refused || m_renewedAtOnce || m_attemptDue < 0) {
        return;
    }
    m_renewedAtOnce = true;
    waitFor(0);
}

// A login the node refuses as soon as it is renewed is not cured by renewing it every pause:
// each renewal waits twice as long as the one before, and the attempts between go to the node
// with the login there is, as any attempt does.
Decision XoqConnectionPolicy::nextAttempt()
{
    const qint64 now = m_clock.nowMs();
    if (!m_refused || (m_renewDue >= 0 && now < m_renewDue)) {
        return {Step::Attempt};
    }
    qInfo() << "The node refused the login, logging in again";
    m_refused = false;
    m_renewing = true;
    m_renewDue = now + m_renewPauseMs;
    m_renewPauseMs = qMin(qMax(m_renewPauseMs, 1) * 2, qMax(m_settings.renewPauseMaxMs, 1));
    qDebug("Next renewal no sooner than in %lld ms", static_cast<long long>(m_renewDue - now));
    return {Step::RenewLogin};
}
