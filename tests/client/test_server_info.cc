// Server records: the JSON reader's rules, the writer, the location table and the equality.
#include <gtest/gtest.h>

#include <QJsonDocument>

#include "message_capture.h"
#include "xoq_server_info.h"

namespace {

// Text that does not parse, or is not an object, becomes an empty object, so a typing mistake in a
// row would look like a record refused for missing fields.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// For a row that is not valid, port and location are fillers: the loop goes on before comparing
// them.
struct ReadCase {
    const char *json;
    bool valid;
    quint16 port;
    // Names are matched here exactly as spelt: "Germany" is 10, "GERMANY" is 3 and "germany" is 0.
    // A location that is not text gives 0, and so does the name "Auto", even beside "USA", which
    // gives 4 elsewhere.
    XoqServerLocation location;
};

TEST(ServerInfoJson, ReaderTable)
{
    // A record needs a name, a numeric port and at least one of the two addresses. The port's
    // value is not range-checked but cut to 16 bits: 70000 becomes 70000 - 65536 = 4464, 65536
    // becomes 0 and -1 becomes 65535. A fraction, or a number too large for an integer, gives 0.
    const ReadCase cases[] = {
        {R"({"Address":"10.0.0.1","Name":"A","Port":443,"Location":"USA"})", true, 443, 4},
        {R"({"Address6":"::1","Name":"A","Port":80})", true, 80, 0},
        {R"({"Address":"10.0.0.1","Name":"A","Port":"443"})", false, 0, 0},
        {R"({"Address":"10.0.0.1","Port":443})", false, 0, 0},
        {R"({"Name":"A","Port":443})", false, 0, 0},
        {R"({"Address":"a","Name":"A","Port":80.5})", true, 0, 0},
        {R"({"Address":"a","Name":"A","Port":65536})", true, 0, 0},
        {R"({"Address":"a","Name":"A","Port":70000})", true, 4464, 0},
        {R"({"Address":"a","Name":"A","Port":-1})", true, 65535, 0},
        {R"({"Address":"a","Name":"A","Port":1e300})", true, 0, 0},
        {R"({"Address":"a","Name":"Auto","Port":1,"Location":"USA"})", true, 1, 0},
        {R"({"Address":"a","Name":"A","Port":1,"Location":"Germany"})", true, 1, 10},
        {R"({"Address":"a","Name":"A","Port":1,"Location":"GERMANY"})", true, 1, 3},
        {R"({"Address":"a","Name":"A","Port":1,"Location":"germany"})", true, 1, 0},
        {R"({"Address":"a","Name":"A","Port":1,"Location":7})", true, 1, 0},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.json);
        XoqServerInfo server;
        // No row expects 9, so this value shows both a refused object that changed the record and
        // an accepted one that left the port unset.
        server.port = 9;
        MessageCapture log;
        ASSERT_EQ(XoqServerInfo::fromJSON(object(c.json), server), c.valid);
        if (!c.valid) {
            EXPECT_EQ(server.port, 9) << "a refused object leaves the record alone";
            EXPECT_TRUE(log.contains(QtWarningMsg, "Invalid json object"));
            continue;
        }
        EXPECT_EQ(server.port, c.port);
        EXPECT_EQ(server.location, c.location);
    }
}

TEST(ServerInfoJson, WriterUsesTableNames)
{
    XoqServerInfo server{"10.0.0.1", "fe80::1", 8080, "Germany.Frankfurt", 10};
    const QJsonObject obj = XoqServerInfo::toJSON(server);
    // QJsonObject keeps its keys sorted, so this order is alphabetical and says nothing about the
    // order of writing.
    EXPECT_EQ(obj.keys(), (QStringList{"Address", "Address6", "Location", "Name", "Port"}));
    EXPECT_EQ(obj.value("Location").toString(), "Germany");
    EXPECT_EQ(obj.value("Port").toInt(), 8080);

    // A number without a name in the table is written as an empty text; the key itself stays.
    server.location = 42;
    EXPECT_EQ(XoqServerInfo::toJSON(server).value("Location").toString(), "");

    XoqServerInfo back;
    // Writing turns 8 into its name and reading turns that name back into 8, so writer and reader
    // must agree on the spelling.
    server.location = 8;
    ASSERT_TRUE(XoqServerInfo::fromJSON(XoqServerInfo::toJSON(server), back));
    EXPECT_EQ(back.name, server.name);
    EXPECT_EQ(back.address6, server.address6);
    EXPECT_EQ(back.location, 8);
}

TEST(ServerInfoJson, ArrayStopsAtFirstBadElement)
{
    // The 5 in the middle is no object and ends the reading. The valid third record is therefore
    // not reached, and the list holds "kept" and "a".
    const QJsonArray array =
        QJsonDocument::fromJson(
            R"([{"Address":"a","Name":"A","Port":1}, 5, {"Address":"b","Name":"B","Port":2}])")
            .array();
    XoqServerInfoList out{XoqServerInfo{"kept", "", 1, "K", 0}};
    MessageCapture log;
    EXPECT_FALSE(XoqServerInfo::fromJSON(array, out));
    ASSERT_EQ(out.size(), 2) << "earlier contents and the records before the failure stay";
    EXPECT_EQ(out[1].address, "a");
    EXPECT_TRUE(log.contains(QtCriticalMsg, "Error parse QJsonValue to QJsonObject"));

    XoqServerInfoList empty;
    // An empty array counts as success, so a true result does not promise that there is a server.
    EXPECT_TRUE(XoqServerInfo::fromJSON(QJsonArray(), empty));
    EXPECT_TRUE(empty.isEmpty());
}

TEST(ServerInfoLocation, StringToLocationUpperCasesFirst)
{
    // Upper-casing makes "Germany" find the entry "GERMANY" and give 3, whereas the JSON reader
    // gives 10 for the same text. "UNKNOWN" warns like any name that is not found, although 0 is
    // its result as well.
    const struct {
        const char *text;
        XoqServerLocation location;
        bool warns;
    } cases[] = {
        {"Germany", 3, false},  {"GERMANY", 3, false}, {"Netherlands", 5, false}, {"usa", 4, false},
        {"Singapore", 0, true}, {"UNKNOWN", 0, true},  {"Atlantis", 0, true},     {"", 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        MessageCapture log;
        EXPECT_EQ(XoqServerInfo::stringToLocation(c.text), c.location);
        EXPECT_EQ(log.contains(QtWarningMsg, "Unknown location"), c.warns);
    }
}

TEST(ServerInfoEquality, AddressesAndPortOnly)
{
    // Name and location may differ between equal records. An empty second address is no wildcard:
    // it does not match "::1".
    const XoqServerInfo a{"10.0.0.1", "::1", 443, "One", 1};
    EXPECT_TRUE(a == (XoqServerInfo{"10.0.0.1", "::1", 443, "Other", 7}));
    EXPECT_FALSE(a == (XoqServerInfo{"10.0.0.2", "::1", 443, "One", 1}));
    EXPECT_FALSE(a == (XoqServerInfo{"10.0.0.1", "", 443, "One", 1}));
    EXPECT_FALSE(a == (XoqServerInfo{"10.0.0.1", "::1", 444, "One", 1}));
    // The name alone, in this exact spelling, makes a record automatic.
    EXPECT_TRUE((XoqServerInfo{"", "", 0, "Auto", 0}).isAuto());
    EXPECT_FALSE((XoqServerInfo{"", "", 0, "auto", 0}).isAuto());
}

} // namespace
