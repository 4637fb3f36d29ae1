// yalto-testnode as a program: its node options and what it prints.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "wire_client.h"

namespace {

// Runs the built test node as a child process and judges it from outside, by its exit code, its
// output and its answer on the control port. Bad options must end it with a reason on standard
// error; good ones must keep it running until it is told to stop.
TEST(TestNodeProgram, BadNodeOptionsStopItWithAReason)
{
    const struct {
        QStringList arguments;
        int exitCode;
        const char *message;
    } rows[] = {
        {{"--stream-fault", "loud"}, 1, "bad stream fault: loud"},
        {{"--stream-fault", "size-lie:0"}, 1, "bad stream fault: size-lie:0"},
        {{"--client-ip", "fe80::1"}, 2, "must be IPv4"},
        {{"--gateway-ip", "nowhere"}, 2, "must be IPv4"},
        {{"--node-pkey", "/nonexistent/pkey.key"}, 2, "cannot read the node public key file"},
        {{"--tun-prefix", "0"}, 2, "bad receipt interval, TUN prefix or source size"},
        {{"--receipt-every", "-5"}, 2, "bad receipt interval, TUN prefix or source size"},
        {{"--source", "65001"}, 2, "bad receipt interval, TUN prefix or source size"},
    };
    for (const auto &row : rows) {
        QProcess program;
        program.start(YALTO_TESTNODE_PATH, row.arguments);
        // A bad value that was accepted would leave the program serving, so this wait would run
        // out and fail the row.
        ASSERT_TRUE(program.waitForFinished(wiretest::kWaitMs)) << row.message;
        EXPECT_EQ(program.exitCode(), row.exitCode) << row.message;
        EXPECT_TRUE(program.readAllStandardError().contains(row.message)) << row.message;
    }
}

TEST(TestNodeProgram, StreamRequestsAreServedAndPrinted)
{
    QTemporaryDir dir;
    QFile key(dir.filePath("pkey.key"));
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write("not checked until a receipt comes back");
    key.close();
    QProcess program;
    // Port 0 lets the system pick a free port, so the test has to learn the number from the first
    // line printed, whose third word it is.
    program.start(YALTO_TESTNODE_PATH, {"--port", "0", "--node-pkey", key.fileName(),
                                        "--stream-fault", "no-keepalive", "--receipt-every", "50"});
    ASSERT_TRUE(program.waitForReadyRead(wiretest::kWaitMs));
    const QList<QByteArray> words = program.readLine().trimmed().split(' ');
    ASSERT_EQ(words.size(), 3);
    ASSERT_EQ(words[0], "control");

    wiretest::WireClient client("no key");
    ASSERT_TRUE(client.connectTo(words[2].toUShort()));
    client.post("1", "no cookie");
    int status = 0;
    // Nothing has been granted in this new process, so stream "1" is unknown and gets 404; the
    // request is printed all the same.
    EXPECT_TRUE(client.refusal(status));
    EXPECT_EQ(status, 404);
    // Output can arrive in parts, so this polls in steps of 10 ms until a whole line is there.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            program.waitForReadyRead(10);
            return program.canReadLine();
        },
        wiretest::kWaitMs));
    EXPECT_EQ(program.readLine(), "request stream\n");
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(wiretest::kWaitMs));
}

} // namespace
