// The user's request: each case is a run of events from a fresh owner, each row what the owner
// answers (store, guard, resume, what the window is told) and the state after it. Below the
// table, the rule every failed attempt keeps, checked in every state the events reach.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "xoq_user_request.h"

namespace {

using Request = XoqUserRequest;
using E = Request::Event;
using S = Request::State;

struct Row {
    E event;
    // "save", "clear" or "" (kept); "raise", "lower" or "" (kept); "resume"; "blocked".
    const char *store;
    const char *guard;
    bool resume;
    bool blocked;
    S after;
};

struct Case {
    const char *name;
    std::vector<Row> rows;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

std::string storeText(Request::Store s)
{
    return s == Request::Store::Save ? "save" : s == Request::Store::Clear ? "clear" : "";
}

std::string guardText(Request::Guard g)
{
    return g == Request::Guard::Raise ? "raise" : g == Request::Guard::Lower ? "lower" : "";
}

// clang-format off
const std::vector<Case> kCases = {
    {"ConnectStoresAndGuardsBeforeTheFirstLoginDisconnectUndoesBoth", {
        {E::UserConnect,     "save",  "raise", false, false, S::Connect},
        {E::TunnelUp,        "",      "",      false, false, S::Connect},
        {E::UserDisconnect,  "clear", "lower", false, false, S::Disconnect},
    }},
    {"EveryKindOfFailedAttemptKeepsTheConnectAndTellsOnceUntilTheTunnelCarries", {
        {E::UserConnect,     "save",  "raise", false, false, S::Connect},
        {E::NoControlServer, "",      "",      false, true,  S::Connect},
        {E::LoginRefused,    "",      "",      false, false, S::Connect},
        {E::StreamLost,      "",      "",      false, false, S::Connect},
        {E::ServiceRefused,  "",      "",      false, false, S::Connect},
        {E::AddressRefused,  "",      "",      false, false, S::Connect},
        {E::RenewalFailed,   "",      "",      false, false, S::Connect},
        {E::TunnelUp,        "",      "",      false, false, S::Connect},
        {E::AddressRefused,  "",      "",      false, true,  S::Connect},
    }},
    {"AStopTheUserDidNotAskForKeepsRequestAndGuardForTheNextStart", {
        {E::UserConnect,     "save",  "raise", false, false, S::Connect},
        {E::UnaskedStop,     "",      "",      false, false, S::OutlivesStop},
        // The stop's own teardown fails the stream: nothing of it ends the request.
        {E::StreamLost,      "",      "",      false, false, S::OutlivesStop},
        {E::UserConnect,     "",      "",      false, false, S::OutlivesStop},
    }},
    {"AStartWithTheRequestStoredResumesBehindTheGuard", {
        {E::StartWithStored, "",      "raise", true,  false, S::Resumed},
        {E::NoControlServer, "",      "",      false, true,  S::Resumed},
        {E::NoControlServer, "",      "",      false, false, S::Resumed},
        {E::TunnelUp,        "",      "",      false, false, S::Resumed},
        {E::UnaskedStop,     "",      "",      false, false, S::OutlivesStop},
    }},
    {"AStartWithNothingStoredLowersAGuardLeftBehind", {
        {E::StartWithNone,   "",      "lower", false, false, S::Disconnect},
        {E::UnaskedStop,     "",      "",      false, false, S::Disconnect},
    }},
    {"UninstallEndsTheConnectEvenDuringTheStop", {
        {E::UserConnect,     "save",  "raise", false, false, S::Connect},
        {E::UnaskedStop,     "",      "",      false, false, S::OutlivesStop},
        {E::Uninstall,       "clear", "lower", false, false, S::Disconnect},
    }},
    {"ThePackagesRemovalEndsAResumedConnect", {
        {E::StartWithStored, "",      "raise", true,  false, S::Resumed},
        {E::PackageRemoved,  "clear", "lower", false, false, S::Disconnect},
        // Where no service runs the same answer clears what was left.
        {E::PackageRemoved,  "clear", "lower", false, false, S::Disconnect},
    }},
    {"AConnectWhileConnectedStoresTheNewNodeAndKeepsTheGuardUp", {
        {E::StartWithStored, "",      "raise", true,  false, S::Resumed},
        {E::UserConnect,     "save",  "raise", false, false, S::Connect},
        {E::StreamLost,      "",      "",      false, true,  S::Connect},
        {E::UserConnect,     "save",  "raise", false, false, S::Connect},
        {E::StreamLost,      "",      "",      false, false, S::Connect},
    }},
    // The disk had no room at the Connect: every later occasion stores it again, the stop the
    // user did not ask for last of all, until it is stored; then nothing more is asked.
    {"AConnectThatCouldNotBeStoredIsStoredAgainUntilItIs", {
        {E::UserConnect,     "save",  "raise", false, false, S::Connect},
        {E::StoreFailed,     "",      "",      false, false, S::Connect},
        {E::NoControlServer, "save",  "",      false, true,  S::Connect},
        {E::StoreFailed,     "",      "",      false, false, S::Connect},
        {E::TunnelUp,        "save",  "",      false, false, S::Connect},
        {E::StoreFailed,     "",      "",      false, false, S::Connect},
        {E::NetworkChanged,  "save",  "",      false, false, S::Connect},
        {E::StoreFailed,     "",      "",      false, false, S::Connect},
        {E::UnaskedStop,     "save",  "",      false, false, S::OutlivesStop},
    }},
    {"ARequestStoredAtLastIsNotStoredAgain", {
        {E::UserConnect,     "save",  "raise", false, false, S::Connect},
        {E::StoreFailed,     "",      "",      false, false, S::Connect},
        {E::StreamLost,      "save",  "",      false, true,  S::Connect},
        {E::Stored,          "",      "",      false, false, S::Connect},
        {E::NetworkChanged,  "",      "",      false, false, S::Connect},
        {E::UnaskedStop,     "",      "",      false, false, S::OutlivesStop},
    }},
    {"AUsersDisconnectForgetsARequestThatCouldNotBeStored", {
        {E::UserConnect,     "save",  "raise", false, false, S::Connect},
        {E::StoreFailed,     "",      "",      false, false, S::Connect},
        {E::UserDisconnect,  "clear", "lower", false, false, S::Disconnect},
        {E::UserConnect,     "save",  "raise", false, false, S::Connect},
        {E::TunnelUp,        "",      "",      false, false, S::Connect},
    }},
    {"FailuresWhileDisconnectedChangeNothing", {
        {E::StreamLost,      "",      "",      false, false, S::Disconnect},
        {E::LoginRefused,    "",      "",      false, false, S::Disconnect},
        {E::TunnelUp,        "",      "",      false, false, S::Disconnect},
    }},
};
// clang-format on

class UserRequestTable : public ::testing::TestWithParam<Case> {};

TEST_P(UserRequestTable, DecidesAsTheTableSays)
{
    Request request;
    const Case &c = GetParam();
    for (size_t i = 0; i < c.rows.size(); ++i) {
        const Row &row = c.rows[i];
        SCOPED_TRACE("row " + std::to_string(i + 1) + ": " + Request::name(row.event));
        const Request::Decision d = request.on(row.event);
        EXPECT_EQ(storeText(d.store), row.store);
        EXPECT_EQ(guardText(d.guard), row.guard);
        EXPECT_EQ(d.resume, row.resume);
        EXPECT_EQ(d.tell == Request::Tell::TrafficBlocked, row.blocked);
        EXPECT_EQ(Request::name(request.state()), std::string(Request::name(row.after)));
    }
}

INSTANTIATE_TEST_SUITE_P(Request, UserRequestTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &param) {
                             return std::string(param.param.name);
                         });

const E kAllEvents[] = {E::UserConnect,    E::UserDisconnect,  E::Uninstall,     E::PackageRemoved,
                        E::UnaskedStop,    E::StartWithStored, E::StartWithNone, E::TunnelUp,
                        E::NetworkChanged, E::NoControlServer, E::LoginRefused,  E::StreamLost,
                        E::ServiceRefused, E::AddressRefused,  E::RenewalFailed, E::StoreFailed,
                        E::Stored};

// Only the user ends a Connect: from every state two events reach, no other event clears the
// stored request or lowers the guard while the request is Connect, and every user's end does.
TEST(UserRequestRule, OnlyTheUserEndsAConnect)
{
    for (E first : kAllEvents) {
        for (E second : kAllEvents) {
            for (E probe : kAllEvents) {
                Request request;
                (void)request.on(first);
                (void)request.on(second);
                const bool connected = request.wantsConnect();
                const Request::Decision d = request.on(probe);
                // Named here apart from the owner's own list, so a change to one shows.
                const bool byUser = probe == E::UserDisconnect || probe == E::Uninstall ||
                                    probe == E::PackageRemoved;
                SCOPED_TRACE(std::string(Request::name(first)) + ", " + Request::name(second) +
                             ", then " + Request::name(probe));
                if (!connected) {
                    continue;
                }
                EXPECT_EQ(d.store == Request::Store::Clear, byUser);
                EXPECT_EQ(d.guard == Request::Guard::Lower, byUser);
                EXPECT_EQ(request.state() == S::Disconnect, byUser);
            }
        }
    }
}

} // namespace

// A Connect that cannot be stored (a full disk) goes on, and the window is told that a restart
// would not bring it back; with nothing asked there is nothing to tell.
TEST(UserRequestRule, ARequestThatCannotBeStoredIsToldAndGoesOn)
{
    Request request;
    (void)request.on(E::UserConnect);
    const Request::Decision d = request.on(E::StoreFailed);
    EXPECT_TRUE(d.tell == Request::Tell::RequestNotKept);
    EXPECT_TRUE(d.store == Request::Store::Keep);
    EXPECT_TRUE(d.guard == Request::Guard::Keep);
    EXPECT_EQ(request.state(), S::Connect);
    // Told once: the saves asked again fail the same way until there is room.
    (void)request.on(E::StreamLost);
    EXPECT_TRUE(request.on(E::StoreFailed).tell == Request::Tell::Nothing);
    // A Connect of the user's own is told again.
    (void)request.on(E::UserConnect);
    EXPECT_TRUE(request.on(E::StoreFailed).tell == Request::Tell::RequestNotKept);
    Request idle;
    EXPECT_TRUE(idle.on(E::StoreFailed).tell == Request::Tell::Nothing);
    EXPECT_EQ(idle.state(), S::Disconnect);
}
