// Cutting the command stream into messages: whatever the reads look like, every message comes
// out whole and in order, bytes that are no message are stepped over, and memory stays bounded.
#include "xoq_cmd_cutter.h"
#include "log_capture.h"
#include "messages.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace {

using Reads = QList<QByteArray>;

// Plays the part of the reading code: after each read it takes out every finished message, and
// only then calls settle(). What is left unfinished stays in the cutter, so a test can call this
// again with the same cutter to continue the stream.
QList<QByteArray> cutReads(XoqCmdCutter &cutter, const Reads &reads)
{
    QList<QByteArray> out;
    QByteArray msg;
    for (const QByteArray &r : reads) {
        cutter.append(r);
        while (cutter.next(&msg)) {
            out.append(msg);
        }
        cutter.settle();
    }
    return out;
}

// The last piece may be shorter: ten bytes by four give 4, 4 and 2. The size must be positive, or
// the loop would not advance.
Reads chunked(const QByteArray &stream, int size)
{
    Reads out;
    for (int i = 0; i < stream.size(); i += size) {
        out.append(stream.mid(i, size));
    }
    return out;
}

struct StreamRow {
    const char *name;
    QByteArray stream;
    QList<QByteArray> expected;
};

const QByteArray kHttpRequest("GET / HTTP/1.1\r\nHost: 127.0.0.1:22142\r\nAccept: */*\r\n\r\n");

QList<StreamRow> streamRows()
{
    using namespace msgs;
    // Expected messages lack the extra newline that wire() adds. In the row with a terminator
    // inside a text, the newlines there are a backslash and an n, so the raw bytes of a brace and
    // two newlines occur only at the real end. The binary junk gives its length, 7, because its
    // leading zero byte would otherwise end the string at once.
    return {
        {"one message", wire(kStates), {kStates}},
        {"two messages", wire(kStates) + wire(kStats), {kStates, kStats}},
        {"array of objects", wire(kServers), {kServers}},
        {"terminator inside a text", wire(kBraceInText), {kBraceInText}},
        {"one-line document", wire(kCompact), {kCompact}},
        {"three of a kind", wire(kStats) + wire(kStats) + wire(kStats), {kStats, kStats, kStats}},
        {"junk line before", "garbage\n" + wire(kStates), {kStates}},
        {"http request before", kHttpRequest + wire(kStats), {kStats}},
        {"http request alone", kHttpRequest, {}},
        {"blank line between", wire(kStates) + "\n" + wire(kStats), {kStates, kStats}},
        {"junk that ends like a message", "xx}\n\n" + wire(kStates), {kStates}},
        {"binary junk", QByteArray("\x00\xff{{}\n\n", 7) + wire(kStats), {kStats}},
        {"junk between", wire(kStates) + "zz\n" + wire(kServers), {kStates, kServers}},
    };
}

class CutterStreams : public ::testing::TestWithParam<StreamRow> {};

TEST_P(CutterStreams, OneRead)
{
    XoqCmdCutter cutter;
    EXPECT_EQ(cutReads(cutter, {GetParam().stream}), GetParam().expected);
    // Nothing may be left behind, neither a message's closing newline nor junk.
    EXPECT_EQ(cutter.pendingSize(), 0);
}

TEST_P(CutterStreams, SplitAtEveryByte)
{
    const QByteArray &s = GetParam().stream;
    // Starts at 1 and stops before the full size, so both reads hold at least one byte. Each split
    // gets a new cutter, so one failure cannot spill into the next.
    for (int k = 1; k < s.size(); ++k) {
        XoqCmdCutter cutter;
        EXPECT_EQ(cutReads(cutter, {s.left(k), s.mid(k)}), GetParam().expected) << "split at " << k;
        EXPECT_EQ(cutter.pendingSize(), 0) << "split at " << k;
    }
}

TEST_P(CutterStreams, ByteByByte)
{
    XoqCmdCutter cutter;
    EXPECT_EQ(cutReads(cutter, chunked(GetParam().stream, 1)), GetParam().expected);
    EXPECT_EQ(cutter.pendingSize(), 0);
}

// Test names may not hold spaces or hyphens, so "one-line document" becomes "one_line_document".
// Row names must still differ after this change.
INSTANTIATE_TEST_SUITE_P(Table, CutterStreams, ::testing::ValuesIn(streamRows()),
                         [](const auto &row) {
                             std::string n = row.param.name;
                             for (char &c : n) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return n;
                         });

TEST(Cutter, KeepsTheStartOfTheNextMessage)
{
    XoqCmdCutter cutter;
    const QByteArray half = msgs::kStats.left(20);
    EXPECT_EQ(cutReads(cutter, {msgs::wire(msgs::kStates) + half}),
              QList<QByteArray>{msgs::kStates});
    // The 20 bytes of the second message must survive the call; the next read brings only the
    // rest, from byte 20 on.
    EXPECT_EQ(cutter.pendingSize(), half.size());
    EXPECT_EQ(cutReads(cutter, {msgs::wire(msgs::kStats).mid(20)}),
              QList<QByteArray>{msgs::kStats});
}

QByteArray hugeServerList(int servers)
{
    QJsonArray list;
    for (int i = 0; i < servers; ++i) {
        list.append(QJsonObject{{"Address", QString("10.%1.%2.1").arg(i / 256).arg(i % 256)},
                                {"Address6", ""},
                                {"Port", 8000 + i},
                                {"Name", QString("Node \u00e9 %1").arg(i)},
                                {"Location", "GERMANY"}});
    }
    const QJsonObject msg{{"command", "get servers list"},
                          {"result", QJsonObject{{"servers", list}}}};
    return QJsonDocument(msg).toJson(QJsonDocument::Indented);
}

TEST(Cutter, HugeMessagesComeOutWholeWhateverTheReadSize)
{
    const QByteArray huge = hugeServerList(6000);
    // Makes sure the message really exceeds a million bytes, or the read sizes below would prove
    // little.
    ASSERT_GT(huge.size(), 100 * 10000);
    const QByteArray stream = msgs::wire(huge) + msgs::wire(msgs::kStates) + msgs::wire(huge);
    // The sizes run from many small reads to 1 << 22, which takes the whole stream at once; 9973
    // keeps the read borders off round offsets.
    for (int readSize : {1 << 16, 9973, 4096, 1 << 22}) {
        XoqCmdCutter cutter;
        const auto out = cutReads(cutter, chunked(stream, readSize));
        ASSERT_EQ(out.size(), 3) << "read size " << readSize;
        EXPECT_TRUE(out[0] == huge && out[1] == msgs::kStates && out[2] == huge)
            << "read size " << readSize;
    }
}

TEST(Cutter, PendingMessageOverTheLimitIsDroppedAndTheStreamGoesOn)
{
    struct Row {
        int size;
        bool kept;
    };
    // The limit is inclusive: 1000 pending bytes are kept and 1001 are dropped.
    for (const Row row : {Row{1000, true}, Row{1001, false}}) {
        LogCapture log;
        XoqCmdCutter cutter(1000);
        const QByteArray big = msgs::ofSize(row.size);
        ASSERT_EQ(big.size(), row.size);
        // The whole document but its last newline: no terminator yet.
        EXPECT_TRUE(cutReads(cutter, {big}).isEmpty());
        EXPECT_EQ(cutter.pendingSize(), row.kept ? row.size : 0);
        EXPECT_EQ(log.contains(QtWarningMsg, "Buffer is full. All data is dropped"), !row.kept);

        // For the kept message the leading newline completes the terminator. For the dropped one
        // it is a stray blank line that must not hide the message after it.
        const auto out = cutReads(cutter, {"\n" + msgs::wire(msgs::kStates)});
        const QList<QByteArray> expected =
            row.kept ? QList<QByteArray>{big, msgs::kStates} : QList<QByteArray>{msgs::kStates};
        EXPECT_EQ(out, expected) << "size " << row.size;
    }
}

TEST(Cutter, CompleteMessageOverTheLimitIsDropped)
{
    LogCapture log;
    XoqCmdCutter cutter(1000);
    // Here the terminator comes in the same read, so the limit has to hold for finished messages
    // as well as for pending ones.
    const auto out = cutReads(cutter, {msgs::wire(msgs::ofSize(1500)) + msgs::wire(msgs::kStats)});
    EXPECT_EQ(out, QList<QByteArray>{msgs::kStats});
    EXPECT_TRUE(log.contains(QtWarningMsg, "Command too long"));
}

TEST(Cutter, TailOfADroppedMessageNeverPassesForAMessage)
{
    // Drop happens mid-message; the rest holds nested "{" lines and its own terminator.
    XoqCmdCutter cutter(300);
    // The 400 spaces go into the indentation before "servers", where JSON allows them. With reads
    // of 50 bytes, the seventh brings the pending size to 350, over 300 and still inside the
    // padding, so the nested braces arrive after the drop.
    const QByteArray big = msgs::kServers.left(60) + QByteArray(400, ' ') + msgs::kServers.mid(60);
    const auto out = cutReads(cutter, chunked(msgs::wire(big) + msgs::wire(msgs::kStats), 50));
    EXPECT_EQ(out, QList<QByteArray>{msgs::kStats});
}

TEST(Cutter, MemoryStaysBoundedUnderAFlood)
{
    LogCapture log;
    struct Row {
        const char *name;
        QByteArray first;
        QByteArray filler;
    };
    // One filler of 999 bytes fits under the limit but two do not, so the bound is put to the test
    // again and again over the 200 reads.
    for (const Row &row :
         {Row{"junk", "", QByteArray(999, 'a')},
          Row{"endless message", "{\n    \"command\": \"", QByteArray(999, 'b')}}) {
        XoqCmdCutter cutter(1000);
        cutReads(cutter, {row.first});
        for (int i = 0; i < 200; ++i) {
            cutReads(cutter, {row.filler});
            ASSERT_LE(cutter.pendingSize(), 1000) << row.name << " read " << i;
        }
        // The newline ends the flood's last line; the cutter must then find the next message
        // although it has dropped data before.
        EXPECT_EQ(cutReads(cutter, {"\n" + msgs::wire(msgs::kStats)}),
                  QList<QByteArray>{msgs::kStats})
            << row.name;
    }
}

TEST(Cutter, ClearForgetsTheTail)
{
    XoqCmdCutter cutter;
    cutReads(cutter, {msgs::kStats.left(30)});
    cutter.clear();
    EXPECT_EQ(cutter.pendingSize(), 0);
    // Without clear(), the 30 old bytes would stand in front of this message.
    EXPECT_EQ(cutReads(cutter, {msgs::wire(msgs::kStates)}), QList<QByteArray>{msgs::kStates});
}

} // namespace
