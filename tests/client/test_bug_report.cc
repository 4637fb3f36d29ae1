// The bug-report archive read back with Python's zipfile, the logs it packs (no planted links,
// bounded), and the form holders kept in the settings.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "hang_bound.h"
#include "xoq_bug_report.h"
#include "xoq_bug_report_data.h"
#include "xoq_data_local.h"
#include "xoq_servers_data.h"
#include "xoq_signup_data.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// Python's zipfile as the independent reader: entry name to its bytes in hex.
QJsonObject unpack(const QByteArray &archive)
{
    QProcess python;
    // The archive goes in on stdin, so no file is needed. testzip() returns the name of the first
    // entry whose checksum is wrong, and the assert turns that into a non-zero exit code. The
    // contents travel as hex because JSON strings cannot hold arbitrary bytes.
    python.start(XOQ_PYTHON, {"-c", R"(
import io, json, sys, zipfile
z = zipfile.ZipFile(io.BytesIO(sys.stdin.buffer.read()))
assert z.testzip() is None
print(json.dumps({i.filename: z.read(i).hex() for i in z.infolist()}))
)"});
    python.write(archive);
    // Python's read() returns only at end of file, so without this close both sides would wait
    // until the bound runs out.
    python.closeWriteChannel();
    // A false wait covers a Python that did not start as well as one that hung. The failure is
    // recorded without a fatal assertion, since those need a function returning void; the empty
    // object then lets the caller finish.
    if (!python.waitForFinished(hangBoundMs()) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().constData();
        return QJsonObject();
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QByteArray entry(const QJsonObject &entries, const QString &name)
{
    // A missing entry gives an empty array, just as an empty file would, so tests of absence ask
    // contains() or keys() instead.
    return QByteArray::fromHex(entries.value(name).toString().toLatin1());
}

// Prepares folders and file names but no logs: each test writes only the files it needs, and a
// missing one is a case of its own.
class BugReportTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // Folders whose names hold "Service": only the file name is changed for the GUI log.
        m_logs = m_root.filePath("Service data/log");
        const QString serviceLogs = m_root.filePath("Service data/service-log");
        ASSERT_TRUE(QDir().mkpath(m_logs) && QDir().mkpath(serviceLogs));
        // Both names carry the same date and differ only in "Service" and "GUI", because the
        // report is given the service log's path and derives the other name from it.
        m_serviceLog = serviceLogs + "/YaltoVPNService_13-12-2026.log";
        m_guiLog = m_logs + "/YaltoVPNGUI_13-12-2026.log";
    }
    // Opening for writing empties an existing file but keeps its owner and its other names. A
    // failed assertion here leaves only this helper, not the test that called it.
    void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_root;
    QString m_logs, m_serviceLog, m_guiLog;
};

TEST_F(BugReportTest, ArchiveHoldsBothLogsAndTheDescription)
{
    write(m_serviceLog, "service line\n");
    write(m_guiLog, "gui line\n");
    XoqBugReport report(m_serviceLog, m_logs);
    ASSERT_TRUE(report.createZip(QString::fromUtf8("It fails \xc3\xbc")));

    const QJsonObject entries = unpack(report.zipData);
    // keys() comes back sorted, not in archive order, and capitals sort before small letters, so
    // "data.txt" is last.
    EXPECT_EQ(entries.keys(), (QStringList{"YaltoVPNGUI_13-12-2026.log",
                                           "YaltoVPNService_13-12-2026.log", "data.txt"}));
    EXPECT_EQ(entry(entries, "YaltoVPNService_13-12-2026.log"), "service line\n");
    EXPECT_EQ(entry(entries, "YaltoVPNGUI_13-12-2026.log"), "gui line\n");
    const QString data = QString::fromUtf8(entry(entries, "data.txt"));
    // The description is a single line: the program and system facts come first and the user's
    // text closes it, which the checks below follow from start to end.
    EXPECT_TRUE(data.startsWith(" App: YaltoVPN 6.2-0 Kernel: linux ")) << qPrintable(data);
    EXPECT_TRUE(data.contains(")  Cpu architecture build: "));
    EXPECT_TRUE(data.endsWith(QString::fromUtf8("It fails \xc3\xbc")));
    EXPECT_FALSE(data.contains('\n'));
}

TEST_F(BugReportTest, ReportTextKeepsCharactersNoEightBitCodePageHolds)
{
    // Greek, CJK and an emoji: no single 8-bit code page holds all three
    const char *text = "\xce\xb1\xce\xb2 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80";
    XoqBugReport report(m_serviceLog, m_logs);
    ASSERT_TRUE(report.createZip(QString::fromUtf8(text)));
    // The raw UTF-8 bytes are compared, not decoded text, so a character replaced by a question
    // mark on the way would show.
    EXPECT_TRUE(entry(unpack(report.zipData), "data.txt").endsWith(text));
}

TEST_F(BugReportTest, PlantedLinkIsNotPacked)
{
    write(m_serviceLog, "service line\n");
    const QString secret = m_root.filePath("root-only-secret");
    write(secret, "SECRET CONTENT");
    // The link bears exactly the name the report looks for, so only a check of what kind of file
    // it is can keep the content out.
    ASSERT_EQ(
        ::symlink(QFile::encodeName(secret).constData(), QFile::encodeName(m_guiLog).constData()),
        0);

    XoqBugReport report(m_serviceLog, m_logs);
    ASSERT_TRUE(report.createZip("text"));
    const QJsonObject entries = unpack(report.zipData);
    EXPECT_EQ(entries.keys(), (QStringList{"YaltoVPNService_13-12-2026.log", "data.txt"}));

    // Removes the link's name, not the file it points to; link() below would fail on a name that
    // exists.
    ASSERT_EQ(::unlink(QFile::encodeName(m_guiLog).constData()), 0);
    // A hard link is an ordinary file to open(), so declining to follow symbolic links does not
    // cover it. What gives it away is its link count, here 2.
    ASSERT_EQ(
        ::link(QFile::encodeName(secret).constData(), QFile::encodeName(m_guiLog).constData()), 0);
    ASSERT_TRUE(report.createZip("text"));
    EXPECT_FALSE(unpack(report.zipData).contains("YaltoVPNGUI_13-12-2026.log"))
        << "a second name of another file is refused as well";
}

TEST_F(BugReportTest, LogsArePackedUpToTheirLastBytes)
{
    // The log is 300000 bytes over the limit. The marker below replaces the last five bytes with
    // five others, so the size stays as it is.
    QByteArray big(int(XoqBugReport::kMaxLogBytes) + 300000, 'a');
    big.replace(big.size() - 5, 5, "tail\n");
    write(m_serviceLog, big);
    XoqBugReport report(m_serviceLog, m_logs);
    ASSERT_TRUE(report.createZip("text"));
    const QByteArray packed = entry(unpack(report.zipData), "YaltoVPNService_13-12-2026.log");
    // The size must be the limit exactly and the marker must survive, so the 300000 bytes dropped
    // are the oldest ones, at the start.
    EXPECT_EQ(packed.size(), XoqBugReport::kMaxLogBytes);
    EXPECT_TRUE(packed.endsWith("tail\n"));
}

TEST_F(BugReportTest, WithoutLogsOnlyTheDescription)
{
    XoqBugReport report(m_serviceLog, m_logs);
    // Missing logs are no error: createZip still succeeds and packs the description alone.
    ASSERT_TRUE(report.createZip("alone"));
    EXPECT_EQ(unpack(report.zipData).keys(), QStringList{"data.txt"});
    // The folder is taken from the second argument and the file name from the first, with
    // "Service" turned into "GUI": YaltoVPNService_1.log becomes YaltoVPNGUI_1.log.
    EXPECT_EQ(XoqBugReport::guiLogPath("/a/Service/YaltoVPNService_1.log", "/b/log"),
              "/b/log/YaltoVPNGUI_1.log");
}

// Anyone may name a file in the shared log folder like the day's window log.
TEST_F(BugReportTest, WindowLogTakenOnlyFromRootOrTheAskingUser)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to hand a file to other users";
    }
    const uid_t asker = 4242;
    const struct {
        uid_t owner;
        bool taken;
    } rows[] = {{0, true}, {asker, true}, {65534, false}};
    write(m_serviceLog, "service line\n");
    for (const auto &row : rows) {
        SCOPED_TRACE(row.owner);
        write(m_guiLog, "gui line\n");
        // From the second row on, write() reuses the file and its former owner, so the owner has
        // to be set anew in each round.
        ASSERT_EQ(::chown(QFile::encodeName(m_guiLog).constData(), row.owner, row.owner), 0);
        XoqBugReport report(m_serviceLog, m_logs, asker);
        // A refused window log does not fail the report; only its entry is left out.
        ASSERT_TRUE(report.createZip("text"));
        EXPECT_EQ(unpack(report.zipData).contains("YaltoVPNGUI_13-12-2026.log"), row.taken);
    }
}

// A service that may not open the window's log gets it open from the window, which could pass any
// descriptor: the same rules hold for it, and it stands in for the file in the log folder.
TEST_F(BugReportTest, WindowLogPassedOpenIsTakenByTheSameRules)
{
    const uid_t asker = 4242;
    const QString passed = m_root.filePath("passed.log");
    enum class Kind { File, HardLinked, Pipe };
    const struct {
        const char *name;
        Kind kind;
        uid_t owner;
        bool taken;
    } rows[] = {
        {"this program's file", Kind::File, ::geteuid(), true},
        {"the asker's file", Kind::File, asker, true},
        {"another user's file", Kind::File, 65534, false},
        {"a file with a second name", Kind::HardLinked, ::geteuid(), false},
        {"a pipe", Kind::Pipe, ::geteuid(), false},
    };
    write(m_serviceLog, "service line\n");
    // The folder's own file differs, so that the entry shows which one was read.
    write(m_guiLog, "folder line\n");
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Passes over single rows instead of skipping the test, so the plain file, the second name
        // and the pipe are still checked without root.
        if (row.owner != ::geteuid() && ::geteuid() != 0) {
            continue; // only root can hand a file to other users
        }
        // Both names go first, so that each row starts with a new file that has one name and this
        // process as its owner.
        QFile::remove(passed);
        QFile::remove(passed + ".2");
        write(passed, "passed line\n");
        ASSERT_EQ(::chown(QFile::encodeName(passed).constData(), row.owner, row.owner), 0);
        if (row.kind == Kind::HardLinked) {
            ASSERT_EQ(::link(QFile::encodeName(passed).constData(),
                             QFile::encodeName(passed + ".2").constData()),
                      0);
        }
        int fds[2] = {-1, -1};
        if (row.kind == Kind::Pipe) {
            ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
            // Eleven bytes fit into the pipe's buffer, so this does not block although nobody
            // reads yet. With the writing end closed afterwards, a reader would meet end of file
            // instead of waiting.
            ASSERT_EQ(::write(fds[1], "piped line\n", 11), 11);
            ::close(fds[1]);
        } else {
            fds[0] = ::open(QFile::encodeName(passed).constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fds[0], 0);
        }
        XoqBugReport report(m_serviceLog, m_logs, asker);
        // The descriptor has to stay open until createZip has run; the test closes it itself after
        // that.
        report.setGuiLogFile(fds[0]);
        ASSERT_TRUE(report.createZip("text"));
        ::close(fds[0]);
        const QJsonObject entries = unpack(report.zipData);
        EXPECT_EQ(entry(entries, "YaltoVPNService_13-12-2026.log"), "service line\n");
        // For a refused descriptor the entry must be missing altogether: the report does not fall
        // back to the folder's own file, although that one exists.
        EXPECT_EQ(entries.contains("YaltoVPNGUI_13-12-2026.log"), row.taken);
        if (row.taken) {
            EXPECT_EQ(entry(entries, "YaltoVPNGUI_13-12-2026.log"), "passed line\n");
        }
    }
}

class FormsDataTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Each call opens the same settings file, so a second call after the first object is gone acts
    // as a restart. The servers data is a fixture member because the returned object keeps a
    // pointer to it beyond this call.
    std::unique_ptr<XoqDataLocal> open()
    {
        return std::make_unique<XoqDataLocal>(m_dir.filePath("YaltoVPN.conf"), "/none", &m_servers);
    }
    QTemporaryDir m_dir;
    XoqServersData m_servers;
};

TEST_F(FormsDataTest, LastSentNumberSignals)
{
    auto local = open();
    XoqBugReportData data(local.get());
    QSignalSpy numbers(&data, &XoqBugReportData::lastSentNumberChanged);
    QSignalSpy messages(&data, &XoqBugReportData::messageChanged);
    data.setLastSentNumber("17");
    data.setLastSentNumber("17");
    EXPECT_EQ(numbers.count(), 1);
    data.setLastSentNumber();
    data.setLastSentNumber();
    // One signal for "17" and one for each of the two empty calls makes 3, although the second
    // empty call changes nothing.
    EXPECT_EQ(numbers.count(), 3) << "an empty number is signalled every time";
    data.setMessage("m");
    data.setMessage("m");
    EXPECT_EQ(messages.count(), 1);
}

TEST_F(FormsDataTest, FormsSurviveARestart)
{
    auto local = open();
    local->setLogin("user@example.org");
    local->saveAuthorizationData();
    {
        // The block ends this form before the sign-up form is made, and while the local data it
        // was given still exists.
        XoqBugReportData data(local.get());
        data.setEmail("reporter@example.org");
        data.setMessage("draft that was sent");
        data.setLastSentNumber("42");
        // Clearing the text must reach the settings too, or the draft already sent would come back
        // after the restart.
        data.setMessage("");
        EXPECT_EQ(data.savedLogin(), "user@example.org");
    }
    {
        XoqSignUpData signUp(local.get());
        EXPECT_EQ(signUp.email(), "reporter@example.org") << "the forms share the e-mail";
        QSignalSpy emails(&signUp, &XoqSignUpData::emailChanged);
        signUp.setEmail("new@example.org");
        signUp.setPassword("fresh password");
        // The address did change, from reporter@ to new@, yet setting it through the sign-up form
        // emits no signal.
        EXPECT_EQ(emails.count(), 0);
        signUp.saveDatas();
    }
    // The first object must be gone before the file is opened again, so that what follows is read
    // from the settings and not shared in memory.
    local.reset();

    auto restarted = open();
    XoqBugReportData data(restarted.get());
    EXPECT_EQ(data.message(), "");
    EXPECT_EQ(data.lastSentNumber(), "42");
    EXPECT_EQ(data.email(), "new@example.org");
    EXPECT_EQ(restarted->password(), "fresh password") << "sign-up and login share the password";
}

} // namespace
