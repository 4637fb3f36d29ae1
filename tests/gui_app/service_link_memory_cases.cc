// What the window keeps in mind of its link to the service, on its own: each row is one event
// and what the memory answers after it (may the wait start the service, is a drop to be told, is
// a connection the service reports its own resumption). The answers are worked out by hand from
// the rules in service_link_memory.h; the controller's tests show the window acting on them.
#include "service_link_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Event { Start, Link, Lost, Report, Settle };

struct Row {
    Event event;
    ConnectionState state; // Report only
    bool mayStart;
    bool dropped;
    bool mayResume;
};

struct Case {
    const char *name;
    std::vector<Row> rows;
};

constexpr ConnectionState kNone = ConnectionState::ServiceConnecting;

Row start(bool mayStart, bool dropped, bool mayResume)
{
    return {Event::Start, kNone, mayStart, dropped, mayResume};
}
Row link(bool mayStart, bool dropped, bool mayResume)
{
    return {Event::Link, kNone, mayStart, dropped, mayResume};
}
Row lost(bool mayStart, bool dropped, bool mayResume)
{
    return {Event::Lost, kNone, mayStart, dropped, mayResume};
}
Row settle(bool mayStart, bool dropped, bool mayResume)
{
    return {Event::Settle, kNone, mayStart, dropped, mayResume};
}
Row report(ConnectionState state, bool mayStart, bool dropped, bool mayResume)
{
    return {Event::Report, state, mayStart, dropped, mayResume};
}

using S = ConnectionState;
constexpr bool T = true;
constexpr bool F = false;

/* clang-format off */
const std::vector<Case> kCases = {
    {"one start a wait, another once a link was made", {
        start(F, F, F),
        lost(F, F, F),
        start(F, F, F),
        link(T, F, T),
        start(F, F, T),
    }},
    {"a connection held when the link breaks is told until the user asks", {
        link(T, F, T),
        settle(T, F, F),
        report(S::Connecting, T, F, F),
        report(S::Connected, T, F, F),
        settle(T, F, F),
        lost(T, T, F),
        report(S::ServiceLost, T, T, F),
        link(T, T, T),
        report(S::Disconnected, T, T, T),
        settle(T, F, F),
    }},
    {"the loss reported after the link broke leaves the drop", {
        report(S::Connected, T, F, F),
        report(S::ServiceLost, T, F, F),
        lost(T, T, F),
    }},
    {"a connection that ended before the link broke is not dropped", {
        report(S::Connected, T, F, F),
        report(S::Disconnected, T, F, F),
        lost(T, F, F),
        link(T, F, T),
    }},
    {"a connection standing again ends the drop and the resumption", {
        report(S::Reconnecting, T, F, F),
        lost(T, T, F),
        link(T, T, T),
        report(S::Connected, T, T, T),
        settle(T, F, F),
        report(S::Disconnected, T, F, F),
        lost(T, F, F),
    }},
    {"a second loss with nothing held keeps the first one's drop", {
        report(S::ServerChanging, T, F, F),
        lost(T, T, F),
        link(T, T, T),
        report(S::Disconnected, T, T, T),
        lost(T, T, T),
        link(T, T, T),
    }},
};
/* clang-format on */

void apply(ServiceLinkMemory *memory, const Row &row)
{
    switch (row.event) {
    case Event::Start:
        memory->startTried();
        break;
    case Event::Link:
        memory->linked();
        break;
    case Event::Lost:
        memory->linkLost();
        break;
    case Event::Report:
        memory->reported(row.state);
        break;
    case Event::Settle:
        memory->settled();
        break;
    }
}

TEST(ServiceLinkMemory, AnswersAfterEachEvent)
{
    for (const Case &c : kCases) {
        ServiceLinkMemory memory;
        EXPECT_TRUE(memory.mayStartService()) << c.name;
        EXPECT_FALSE(memory.dropped()) << c.name;
        EXPECT_FALSE(memory.mayResume()) << c.name;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const Row &row = c.rows[i];
            apply(&memory, row);
            const std::string where = std::string(c.name) + ", row " + std::to_string(i);
            EXPECT_EQ(memory.mayStartService(), row.mayStart) << where;
            EXPECT_EQ(memory.dropped(), row.dropped) << where;
            EXPECT_EQ(memory.mayResume(), row.mayResume) << where;
        }
    }
}

// Which reported states hold a connection the user asked for, so that the link's loss drops it.
TEST(ServiceLinkMemory, OnlyAConnectionAskedForIsDropped)
{
    const struct {
        ConnectionState state;
        bool held;
    } states[] = {
        {S::ServiceConnecting, F},   {S::ServersListLoading, F}, {S::Disconnected, F},
        {S::Connecting, T},          {S::Connected, T},          {S::Reconnecting, T},
        {S::Disconnecting, F},       {S::ServerChanging, T},     {S::ServiceNotRunning, F},
        {S::ServiceNotInstalled, F},
    };
    for (const auto &s : states) {
        ServiceLinkMemory memory;
        memory.reported(s.state);
        memory.linkLost();
        EXPECT_EQ(memory.dropped(), s.held) << int(s.state);
    }
}

} // namespace
