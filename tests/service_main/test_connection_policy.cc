// The connection policy's decisions on a clock of the test's own: each row is one event
// (after the clock moved on by `afterMs`), what the policy answers, how long until it wants to
// be woken (-1: nothing waits) and the count of attempts after it. The service's own tests show
// that it does what these answers say.
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <functional>
#include <ostream>
#include <map>
#include <string>
#include <vector>

#include "stepped_clock.h"
#include "xoq_connection_policy.h"

namespace {

using Policy = XoqConnectionPolicy;
using Step = Policy::Step;

struct Row {
    qint64 afterMs;
    const char *event;
    const char *answer;
    qint64 wakeMs;
    int attempt;
};

struct Case {
    const char *name;
    Policy::Settings settings;
    int nodes;
    std::vector<Row> rows;
};

const Policy::Settings kProduct{1000, 30000, 10000};

// clang-format off
const std::vector<Case> kCases = {
    {"ACarryingConnectionIsTriedAtOnceThenAfterPausesDoublingToTheCap", kProduct, 1, {
        {    0, "login",         "",               -1, 0},
        {    0, "configured",    "",               -1, 1},
        {    0, "tunnel up",     "",               -1, 1},
        {    0, "lost",          "",                0, 2},
        {    0, "wake",          "attempt",        -1, 2},
        {    0, "lost",          "",             1000, 3},
        {  999, "wake",          "",                1, 3},
        {    1, "wake",          "attempt",        -1, 3},
        {    0, "lost",          "",             2000, 4},
        { 2000, "wake",          "attempt",        -1, 4},
        {    0, "lost",          "",             4000, 5},
        { 4000, "wake",          "attempt",        -1, 5},
        {    0, "lost",          "",             8000, 6},
        { 8000, "wake",          "attempt",        -1, 6},
        // The only node: on at the cap for as long as the user asks.
        {    0, "lost",          "",            30000, 7},
        {30000, "wake",          "attempt",        -1, 7},
        {    0, "lost",          "",            30000, 8},
        {30000, "wake",          "attempt",        -1, 8},
        {    0, "configured",    "server changed", -1, 1},
        {    0, "tunnel up",     "",               -1, 1},
        {    0, "lost",          "",                0, 2},
        {    0, "wake",          "attempt",        -1, 2},
        {    0, "lost",          "",             1000, 3},
    }},
    // As a relay that spoils one frame of every stream makes it: each tunnel comes up and then
    // carries nothing. The pauses go on doubling as for attempts that fail; a tunnel that
    // carries makes them short again.
    {"AStreamThatCarriedNothingWaitsItsPauseAsAFailedAttempt", kProduct, 1, {
        {    0, "login",           "",               -1, 0},
        {    0, "configured",      "",               -1, 1},
        {    0, "tunnel up",       "",               -1, 1},
        {    0, "carried nothing", "",               -1, 1},
        {    0, "lost",            "",             1000, 2},
        { 1000, "wake",            "attempt",        -1, 2},
        {    0, "configured",      "server changed", -1, 1},
        {    0, "tunnel up",       "",               -1, 1},
        {    0, "carried nothing", "",               -1, 1},
        {    0, "lost",            "",             2000, 2},
        { 2000, "wake",            "attempt",        -1, 2},
        {    0, "configured",      "server changed", -1, 1},
        {    0, "tunnel up",       "",               -1, 1},
        {    0, "carried nothing", "",               -1, 1},
        {    0, "lost",            "",             4000, 2},
        { 4000, "wake",            "attempt",        -1, 2},
        // Broken before its tunnel came up: the pause goes on as it was.
        {    0, "configured",      "server changed", -1, 1},
        {    0, "carried nothing", "",               -1, 1},
        {    0, "lost",            "",             8000, 2},
        { 8000, "wake",            "attempt",        -1, 2},
        {    0, "configured",      "server changed", -1, 1},
        {    0, "tunnel up",       "",               -1, 1},
        {    0, "lost",            "",                0, 2},
        {    0, "wake",            "attempt",        -1, 2},
        {    0, "lost",            "",             1000, 3},
    }},
    {"TheSettingsNameThePauseAndItsCap", {50, 400, 10000}, 1, {
        {    0, "login",         "",               -1, 0},
        {    0, "configured",    "",               -1, 1},
        {    0, "lost",          "",               50, 2},
        {   50, "wake",          "attempt",        -1, 2},
        {    0, "lost",          "",              100, 3},
        {  100, "wake",          "attempt",        -1, 3},
        {    0, "lost",          "",              200, 4},
        {  200, "wake",          "attempt",        -1, 4},
        {    0, "lost",          "",              400, 5},
        {  400, "wake",          "attempt",        -1, 5},
        {    0, "lost",          "",              400, 6},
        {  400, "wake",          "attempt",        -1, 6},
        {    0, "lost",          "",              400, 7},
    }},
    {"WithSeveralNodesTheSixthLossMovesToAnotherCountedFromOne", kProduct, 2, {
        {    0, "login",         "",               -1, 0},
        {    0, "configured",    "",               -1, 1},
        {    0, "tunnel up",     "",               -1, 1},
        {    0, "lost",          "",                0, 2},
        {    0, "wake",          "attempt",        -1, 2},
        {    0, "lost",          "",             1000, 3},
        { 1000, "wake",          "attempt",        -1, 3},
        {    0, "lost",          "",             2000, 4},
        { 2000, "wake",          "attempt",        -1, 4},
        {    0, "lost",          "",             4000, 5},
        { 4000, "wake",          "attempt",        -1, 5},
        {    0, "lost",          "",             8000, 6},
        { 8000, "wake",          "attempt",        -1, 6},
        {    0, "lost",          "switch to node 1", 16000, 1},
        {16000, "wake",          "attempt",        -1, 1},
        {    0, "lost",          "",            30000, 2},
    }},
    {"ATunnelThatFailsWhileAwaitedIsAFailedAttemptAndKeepsThePauses", kProduct, 1, {
        {    0, "login",         "",               -1, 0},
        {    0, "configured",    "",               -1, 1},
        {    0, "tunnel up",     "",               -1, 1},
        {    0, "lost",          "",                0, 2},
        {    0, "wake",          "attempt",        -1, 2},
        {    0, "configured",    "server changed", -1, 1},
        {    0, "tunnel error",  "failed attempt", -1, 1},
        // The address alone makes no pause short again.
        {    0, "lost",          "",             1000, 2},
        { 1000, "wake",          "attempt",        -1, 2},
        {    0, "configured",    "server changed", -1, 1},
        {    0, "tunnel error",  "failed attempt", -1, 1},
        {    0, "lost",          "",             2000, 2},
        // The worker's error at a stop, or once the stream left its configuration, is none.
        {    0, "tunnel error",  "",             2000, 2},
        { 2000, "wake",          "attempt",        -1, 2},
        {    0, "configured",    "server changed", -1, 1},
        {    0, "left",          "",               -1, 1},
        {    0, "tunnel error",  "",               -1, 1},
    }},
    {"NoAttemptWhileTheNetworkIsAwayAndOneAtOnceWhenItIsBack", kProduct, 1, {
        {    0, "login",         "",               -1, 0},
        {    0, "configured",    "",               -1, 1},
        {    0, "tunnel up",     "",               -1, 1},
        {    0, "lost offline",  "",               -1, 2},
        {60000, "network back",  "attempt",        -1, 2},
        {    0, "network back",  "",               -1, 2},
        // The tunnel's carrying still counts: the next loss goes at once.
        {    0, "lost",          "",                0, 3},
        {    0, "wake",          "attempt",        -1, 3},
        {    0, "lost",          "",             1000, 4},
        {  500, "network back",  "attempt",        -1, 4},
        {    0, "lost",          "",             1000, 5},
        {    0, "wake",          "",             1000, 5},
        // Back during an attempt: no second attempt, but the pause starts short again.
        { 1000, "wake",          "attempt",        -1, 5},
        {    0, "network back",  "",               -1, 5},
        {    0, "lost",          "",             1000, 6},
        // Down for good: a network back is no reason to try.
        {    0, "down",          "",               -1, 6},
        {    0, "network back",  "",               -1, 6},
    }},
    {"TheUsersConnectBetweenAttemptsGoesAtOnceToTheUsersNode", kProduct, 1, {
        {    0, "login",         "",               -1, 0},
        {    0, "configured",    "",               -1, 1},
        {    0, "lost",          "",             1000, 2},
        {  200, "connect",       "attempt on the user's node", -1, 1},
        // During the attempt itself a Connect changes nothing here.
        {    0, "connect",       "",               -1, 1},
        {    0, "lost",          "",             1000, 2},
        { 1000, "wake",          "attempt",        -1, 2},
    }},
    {"ARefusedLoginIsRenewedAtOnceOnceUntilTheTunnelCarries", kProduct, 1, {
        {    0, "login",         "",               -1, 0},
        {    0, "configured",    "",               -1, 1},
        {    0, "tunnel up",     "",               -1, 1},
        {    0, "lost",          "",                0, 2},
        {    0, "wake",          "attempt",        -1, 2},
        {    0, "refused",       "",               -1, 2},
        {    0, "lost",          "",                0, 3},
        {    0, "wake",          "renew login",    -1, 3},
        // The renewal's stream down keeps the pauses; its login keeps the count.
        {    0, "down",          "",               -1, 3},
        {    0, "login",         "",               -1, 3},
        {    0, "refused",       "",               -1, 3},
        {    0, "lost",          "",             2000, 4},
        { 2000, "wake",          "renew login",    -1, 4},
        {    0, "down",          "",               -1, 4},
        {    0, "login",         "",               -1, 4},
        {    0, "configured",    "server changed", -1, 1},
        {    0, "tunnel up",     "",               -1, 1},
        {    0, "lost",          "",                0, 2},
        // Refused while the next attempt waits: that attempt renews, and at once.
        {    0, "wake",          "attempt",        -1, 2},
        {    0, "lost",          "",             1000, 3},
        {  300, "refused",       "",                0, 3},
        {    0, "wake",          "renew login",    -1, 3},
        // A Disconnect during the renewal: the parked tunnel goes down.
        {    0, "disconnect",    "tunnel down",    -1, 3},
        {    0, "disconnect",    "",               -1, 3},
        {    0, "down",          "",               -1, 3},
        {    0, "login",         "",               -1, 0},
    }},
    // A node that refuses every renewed login: the renewals wait twice as long each time, up to
    // their own cap, while the attempts between them go on at the attempts' pauses.
    {"ALoginRefusedAgainAndAgainIsRenewedLessAndLessOften", {100, 400, 10000, 1600}, 1, {
        {    0, "login",         "",               -1, 0},
        {    0, "configured",    "",               -1, 1},
        {    0, "tunnel up",     "",               -1, 1},
        {    0, "lost",          "",                0, 2},
        {    0, "wake",          "attempt",        -1, 2},
        {    0, "refused",       "",               -1, 2},
        {    0, "lost",          "",                0, 3},
        {    0, "wake",          "renew login",    -1, 3},
        {    0, "down",          "",               -1, 3},
        {    0, "login",         "",               -1, 3},
        {    0, "refused",       "",               -1, 3},
        {    0, "lost",          "",              200, 4},
        {  200, "wake",          "renew login",    -1, 4},
        {    0, "down",          "",               -1, 4},
        {    0, "login",         "",               -1, 4},
        {    0, "refused",       "",               -1, 4},
        {    0, "lost",          "",              400, 5},
        {  400, "wake",          "renew login",    -1, 5},
        {    0, "down",          "",               -1, 5},
        {    0, "login",         "",               -1, 5},
        {    0, "refused",       "",               -1, 5},
        {    0, "lost",          "",              400, 6},
        {  400, "wake",          "renew login",    -1, 6},
        {    0, "down",          "",               -1, 6},
        {    0, "login",         "",               -1, 6},
        {    0, "refused",       "",               -1, 6},
        // The counted attempts are spent: the only node is tried on at the cap.
        {    0, "lost",          "",              400, 7},
        {  400, "wake",          "attempt",        -1, 7},
        {    0, "refused",       "",               -1, 7},
        {    0, "lost",          "",              400, 8},
        {  400, "wake",          "renew login",    -1, 8},
        {    0, "down",          "",               -1, 8},
        {    0, "login",         "",               -1, 8},
        {    0, "refused",       "",               -1, 8},
        {    0, "lost",          "",              400, 9},
        {  400, "wake",          "attempt",        -1, 9},
        {    0, "refused",       "",               -1, 9},
        {    0, "lost",          "",              400, 10},
        {  400, "wake",          "attempt",        -1, 10},
        {    0, "refused",       "",               -1, 10},
        {    0, "lost",          "",              400, 11},
        {  400, "wake",          "attempt",        -1, 11},
        {    0, "refused",       "",               -1, 11},
        {    0, "lost",          "",              400, 12},
        {  400, "wake",          "renew login",    -1, 12},
        // A tunnel that carries again starts the renewals' pauses short again.
        {    0, "down",          "",               -1, 12},
        {    0, "login",         "",               -1, 12},
        {    0, "configured",    "server changed", -1, 1},
        {    0, "tunnel up",     "",               -1, 1},
        {    0, "lost",          "",                0, 2},
        {    0, "wake",          "attempt",        -1, 2},
        {    0, "refused",       "",               -1, 2},
        {    0, "lost",          "",                0, 3},
        {    0, "wake",          "renew login",    -1, 3},
    }},
    // The renewal's logout is out, its login reaches no control server: an attempt that failed,
    // with its pause, the user's Connect kept.
    {"ARenewalThatReachesNoControlServerIsTriedAgainAfterThePause", kProduct, 1, {
        {    0, "login",         "",               -1, 0},
        {    0, "configured",    "",               -1, 1},
        {    0, "tunnel up",     "",               -1, 1},
        {    0, "lost",          "",                0, 2},
        {    0, "wake",          "attempt",        -1, 2},
        {    0, "refused",       "",               -1, 2},
        {    0, "lost",          "",                0, 3},
        {    0, "wake",          "renew login",    -1, 3},
        {    0, "down",          "",               -1, 3},
        {    0, "login unreachable", "",         2000, 3},
        { 1999, "wake",          "",                1, 3},
        {    1, "wake",          "retry login",    -1, 3},
        {    0, "login unreachable", "",         4000, 3},
        // The network back, or the user's Connect, tries at once.
        {  100, "network back",  "retry login",    -1, 3},
        {    0, "login unreachable", "",         1000, 3},
        {    0, "connect",       "retry login",    -1, 3},
        {    0, "login unreachable", "",         1000, 3},
        {    0, "disconnect",    "tunnel down",    -1, 3},
        {    0, "wake",          "",               -1, 3},
        {    0, "login",         "",               -1, 0},
    }},
    {"AStreamLostToAChangeOfTheNetworkGoesAgainAtOnceUncounted", kProduct, 1, {
        {    0, "login",         "",               -1, 0},
        {    0, "configured",    "",               -1, 1},
        {    0, "network changed", "",             -1, 1},
        {    0, "lost",          "",                0, 1},
        {    0, "wake",          "attempt",        -1, 1},
        // Changed while the attempt ran: its failure goes again at once.
        {    0, "network changed", "",             -1, 1},
        {    0, "lost",          "",                0, 1},
        {    0, "wake",          "attempt",        -1, 1},
        {    0, "lost",          "",             1000, 2},
        // Changed between attempts: the next one goes now.
        {  100, "network changed", "attempt",      -1, 2},
        // No network to go on: counted, and awaited.
        {    0, "network changed", "",             -1, 2},
        {    0, "lost offline",  "",               -1, 3},
        {    0, "network back",  "attempt",        -1, 3},
    }},
    // The device may come up only after its stream broke: the attempt already due stays due.
    {"ATunnelUpAfterItsStreamWasLostKeepsTheAttemptDue", kProduct, 1, {
        {    0, "login",         "",               -1, 0},
        {    0, "configured",    "",               -1, 1},
        {    0, "lost",          "",             1000, 2},
        {    0, "left",          "",             1000, 2},
        {    0, "tunnel up",     "",             1000, 2},
        { 1000, "wake",          "attempt",        -1, 2},
    }},
    // Only the user ends the Connect: the first attempt's failure is tried again after a pause.
    {"AFailureBeforeTheFirstAddressIsTriedAgainAndOnlyADisconnectEnds", kProduct, 1, {
        {    0, "login",         "",               -1, 0},
        {    0, "lost",          "",             1000, 2},
        { 1000, "wake",          "attempt",        -1, 2},
        {    0, "lost",          "",             2000, 3},
        { 2000, "wake",          "attempt",        -1, 3},
        // The first address after them is no change of server for the windows.
        {    0, "configured",    "",               -1, 1},
        {    0, "lost after disconnect", "end",    -1, 1},
    }},
    {"AFailedLoginIsTriedAgainAfterThePauseOrAtOnceWhenTheNetworkIsBack", kProduct, 1, {
        {    0, "login unreachable", "",         1000, 0},
        { 1000, "wake",          "retry login",    -1, 0},
        {    0, "login unreachable", "",         2000, 0},
        {  500, "network back",  "retry login",    -1, 0},
        {    0, "login unreachable", "",         1000, 0},
        {    0, "disconnect",    "",               -1, 0},
    }},
    // A node back from a fault (its program hung, every connection reset) that answers the
    // probe: the attempt waiting for its pause goes at once, but only after a probe it left
    // unanswered, so a node that answers probes and fails attempts keeps its pauses.
    {"ANodeThatAnswersTheProbeAfterASilenceIsTriedAtOnce", kProduct, 1, {
        {    0, "login",         "",               -1, 0},
        {    0, "configured",    "",               -1, 1},
        {    0, "tunnel up",     "",               -1, 1},
        {    0, "lost",          "",                0, 2},
        {    0, "wake",          "attempt",        -1, 2},
        {    0, "lost",          "",             1000, 3},
        // A pause this short is not worth a probe.
        {    0, "probe wanted",  "",             1000, 3},
        { 1000, "wake",          "attempt",        -1, 3},
        {    0, "lost",          "",             2000, 4},
        {    0, "probe wanted",  "probe",        2000, 4},
        {    0, "probe answers", "",             2000, 4},
        {  500, "probe silent",  "",             1500, 4},
        {  500, "probe answers", "attempt",        -1, 4},
        {    0, "probe wanted",  "",               -1, 4},
        // The pauses go on growing, and each early attempt needs a silence of its own.
        {    0, "lost",          "",             4000, 5},
        { 1000, "probe answers", "",             3000, 5},
        { 1000, "probe silent",  "",             2000, 5},
        { 1000, "probe answers", "attempt",        -1, 5},
        // A node that gave an address is no longer silent.
        {    0, "probe silent",  "",               -1, 5},
        {    0, "configured",    "server changed", -1, 1},
        {    0, "lost",          "",             8000, 2},
        { 1000, "probe answers", "",             7000, 2},
        // Not while the stream is down.
        {    0, "probe silent",  "",             7000, 2},
        {    0, "down",          "",               -1, 2},
        {    0, "probe wanted",  "",               -1, 2},
        {    0, "probe answers", "",               -1, 2},
    }},
    {"AStopWaitsUntilAllIsDownAndTheLogoutIsOut", kProduct, 1, {
        {    0, "stop",          "request stop",  10000, 0},
        {    0, "stop",          "",              10000, 0},
        { 1000, "progress",      "",               9000, 0},
        { 2000, "all down, logout out", "await logout", 7000, 0},
        {    0, "all down",      "stopped",        -1, 0},
        {    0, "all down",      "",               -1, 0},
        {20000, "wake",          "",               -1, 0},
        {    0, "stop",          "",               -1, 0},
    }},
    {"AStopThatCannotFinishEndsAtItsTimeOut", kProduct, 1, {
        {    0, "login",         "",               -1, 0},
        {    0, "configured",    "",               -1, 1},
        {    0, "lost",          "",             1000, 2},
        {    0, "stop",          "request stop",   1000, 2},
        // The stream goes down: its attempt with it, the stop's time-out stays.
        {    0, "down",          "",              10000, 2},
        { 9999, "wake",          "",                1, 2},
        {    1, "wake",          "stop anyway",    -1, 2},
        {    0, "all down",      "",               -1, 2},
        {    0, "stop",          "",               -1, 2},
    }},
};
// clang-format on

// A case shows as its name where a test names its parameter.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

std::string answerText(const Policy::Decision &d)
{
    switch (d.step) {
    case Step::None:
        return "";
    case Step::Attempt:
        return d.onUsersNode ? "attempt on the user's node" : "attempt";
    case Step::RenewLogin:
        return d.onUsersNode ? "renew login on the user's node" : "renew login";
    case Step::RetryLogin:
        return "retry login";
    case Step::SwitchNode:
        return "switch to " + d.node.name.toStdString();
    case Step::EndOnRequest:
        return "end";
    case Step::TunnelDown:
        return "tunnel down";
    case Step::RequestStop:
        return "request stop";
    case Step::AwaitLogout:
        return "await logout";
    case Step::Stopped:
        return "stopped";
    case Step::StopAnyway:
        return "stop anyway";
    }
    return "?";
}

// The service's side as far as the policy asks about it: whether the stream waits between
// attempts (from a loss that goes on until an attempt starts or the stream is down).
class Driver {
  public:
    explicit Driver(const Case &c)
        : m_policy(c.settings, m_clock,
                   [](XoqServerInfoList *nodes) { std::reverse(nodes->begin(), nodes->end()); })
    {
        XoqServerInfoList nodes;
        for (int i = 0; i < c.nodes; ++i) {
            XoqServerInfo node;
            node.address = QStringLiteral("198.18.0.%1").arg(i + 2);
            node.name = QStringLiteral("node %1").arg(i);
            nodes.append(node);
        }
        m_policy.setNodes(nodes);
    }

    std::string run(const Row &row)
    {
        m_clock.advance(row.afterMs);
        const std::string event = row.event;
        const std::map<std::string, std::function<Policy::Decision()>> decisions = {
            {"lost", [&] { return lost(m_policy.streamLost(true, true)); }},
            {"lost offline", [&] { return lost(m_policy.streamLost(true, false)); }},
            {"lost after disconnect", [&] { return lost(m_policy.streamLost(false, true)); }},
            {"wake", [&] { return m_policy.wake(m_between); }},
            {"network back", [&] { return m_policy.networkBack(m_between); }},
            {"network changed", [&] { return m_policy.networkChanged(m_between); }},
            {"login unreachable", [&] { return m_policy.loginFailed(); }},
            {"connect", [&] { return m_policy.userConnect(m_between); }},
            {"disconnect", [&] { return m_policy.userDisconnect(); }},
            {"refused", [&] { return m_policy.loginRefused(); }},
            {"tunnel up", [&] { return m_policy.tunnelUp(); }},
            {"carried nothing",
             [&] {
                 m_policy.carriedNothing();
                 return Policy::Decision();
             }},
            {"down",
             [&] {
                 m_between = false;
                 return m_policy.streamDown();
             }},
            {"probe answers", [&] { return m_policy.nodeProbed(true, m_between); }},
            {"probe silent", [&] { return m_policy.nodeProbed(false, m_between); }},
            {"stop", [&] { return m_policy.stop(); }},
            {"progress", [&] { return m_policy.stopProgress(false, false); }},
            {"all down", [&] { return m_policy.stopProgress(true, false); }},
            {"all down, logout out", [&] { return m_policy.stopProgress(true, true); }},
        };
        const auto decide = decisions.find(event);
        if (decide != decisions.end()) {
            const Policy::Decision d = decide->second();
            if (d.step == Step::Attempt) {
                m_between = false;
            }
            return answerText(d);
        }
        if (event == "login") {
            m_policy.loggedIn();
            return "";
        }
        if (event == "configured") {
            return m_policy.configured() ? "server changed" : "";
        }
        if (event == "left") {
            m_policy.configurationLeft();
            return "";
        }
        if (event == "probe wanted") {
            return m_policy.probeWanted() ? "probe" : "";
        }
        if (event == "tunnel error") {
            return m_policy.tunnelFailed() ? "failed attempt" : "";
        }
        ADD_FAILURE() << "no such event: " << event;
        return "";
    }
    const Policy &policy() const { return m_policy; }

  private:
    Policy::Decision lost(const Policy::Decision &d)
    {
        m_between = d.step != Step::EndOnRequest;
        return d;
    }

    SteppedClock m_clock;
    bool m_between = false;
    Policy m_policy;
};

class ConnectionPolicyTable : public ::testing::TestWithParam<Case> {};

TEST_P(ConnectionPolicyTable, DecidesAsTheTableSays)
{
    const Case &c = GetParam();
    Driver driver(c);
    for (size_t i = 0; i < c.rows.size(); ++i) {
        const Row &row = c.rows[i];
        SCOPED_TRACE("row " + std::to_string(i + 1) + ": +" + std::to_string(row.afterMs) + " ms " +
                     row.event);
        EXPECT_EQ(driver.run(row), row.answer);
        EXPECT_EQ(driver.policy().wakeInMs(), row.wakeMs);
        EXPECT_EQ(driver.policy().attempt(), row.attempt);
    }
}

INSTANTIATE_TEST_SUITE_P(Policy, ConnectionPolicyTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &param) {
                             return std::string(param.param.name);
                         });

// The move to another node keeps every node of the list, whatever the draws.
TEST(ConnectionPolicyShuffle, ThePlainShuffleKeepsEveryNode)
{
    XoqServerInfoList nodes;
    for (int i = 0; i < 7; ++i) {
        XoqServerInfo node;
        node.address = QStringLiteral("198.18.1.%1").arg(i);
        nodes.append(node);
    }
    XoqServerInfoList shuffled = nodes;
    Policy::shuffleBySeededRand()(&shuffled);
    ASSERT_EQ(shuffled.size(), nodes.size());
    for (const XoqServerInfo &node : nodes) {
        EXPECT_EQ(shuffled.count(node), 1) << node.address.toStdString();
    }
}

} // namespace
