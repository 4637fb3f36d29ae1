// Log files: names and folder, the toolkit's messages in the platform log, the switch at local
// midnight with an injected clock, the removal of old files, and following a log file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "hang_bound.h"
#include "test_client_core.h"
#include "xoq_data_local.h"
#include "xoq_log.h"
#include "xoq_log_handler.h"
#include "xoq_logger.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// One data root and one configuration folder for the whole program: the platform library keeps
// the first data root it finds.
QTemporaryDir &scratch()
{
    // A function-local static is built on the first call and lives until the program exits, so the
    // tests share one folder and files left by one test are still there for the next.
    static QTemporaryDir dir;
    // The lambda runs once, on the first call; later calls just check its stored result. The
    // variables are set before the folder is made, so a caller that has the folder also has the
    // environment.
    static const bool ready = [] {
        qputenv("XOQ_DATA_ROOT", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        return QDir().mkpath(dir.filePath("YaltoVPN/log"));
    }();
    EXPECT_TRUE(ready);
    return dir;
}

// Going through scratch() means that asking for the path also sets the environment and creates the
// folder.
QString logFolder()
{
    return scratch().filePath("YaltoVPN/log");
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Uses lutimes() so that a symbolic link gets the time itself instead of its target. Times are cut
// to whole seconds. A failed ASSERT leaves just this helper, and the calling test goes on.
void setModified(const QString &path, const QDateTime &when)
{
    const struct timeval times[2] = {{time_t(when.toSecsSinceEpoch()), 0},
                                     {time_t(when.toSecsSinceEpoch()), 0}};
    ASSERT_EQ(::lutimes(QFile::encodeName(path).constData(), times), 0) << qPrintable(path);
}

// A logger whose toolkit handler and platform logging are undone when the test ends.
class LoggerTest : public ::testing::Test {
  protected:
    // Declared before m_logger, so it is built earlier and destroyed later than any logger of the
    // test.
    TestClientCore m_clientCore;
    void SetUp() override
    {
        // The folder first: making it sets the data root that the default path is read from.
        const QString folder = logFolder();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to log
        // into a default folder outside the scratch directory.
        ASSERT_EQ(XoqLogger::defaultLogPath(), folder);
    }
    // Passing nullptr puts Qt's default message handler back. That comes before the platform log
    // is closed, so a late Qt message is not sent into a log that has already been shut down.
    void TearDown() override
    {
        m_logger.reset();
        qInstallMessageHandler(nullptr);
        xoq_log_deinit();
    }
    // Replaces the fixture's logger. The new one is constructed before the assignment destroys the
    // old one, and a reference from an earlier make() is dangling afterwards.
    XoqLogger &make(const QString &type)
    {
        m_logger = std::make_unique<XoqLogger>(nullptr, type, 10);
        m_logger->logDir = XoqLogger::defaultLogPath();
        return *m_logger;
    }
    std::unique_ptr<XoqLogger> m_logger;
};

TEST_F(LoggerTest, NamesOfTheDailyFiles)
{
    const QDate day(2026, 12, 13);
    EXPECT_EQ(XoqLogger::logFileName("YaltoVPN", "GUI", day), "YaltoVPNGUI_13-12-2026.log");
    EXPECT_EQ(XoqLogger::logFileName("YaltoVPN", "Service", day), "YaltoVPNService_13-12-2026.log");
    XoqLogger &gui = make("GUI");
    // The clock has to be set before updateCurrentLogName(), which takes the day in the name from
    // it.
    gui.setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 30)); });
    gui.updateCurrentLogName();
    EXPECT_EQ(gui.currentLogName(), "YaltoVPNGUI_13-12-2026.log");
}

TEST_F(LoggerTest, TimeToMidnight)
{
    // At 23:59:30 there are 30 seconds left, hence 30000. Exactly at midnight the answer is 0 and
    // not a whole day; one millisecond later it is 86400000 - 1 = 86399999.
    const QDate day(2026, 12, 13);
    const struct {
        QTime time;
        qint64 msecs;
    } cases[] = {
        {QTime(23, 59, 30), 30000},
        {QTime(0, 0), 0},
        {QTime(0, 0, 0, 1), 86399999},
        {QTime(12, 0), 43200000},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(XoqLogger::msecsToNextMidnight(QDateTime(day, c.time)), c.msecs)
            << qPrintable(c.time.toString());
    }
}

TEST_F(LoggerTest, MessagesGoToTheFileAsData)
{
    XoqLogger &service = make("Service");
    service.updateCurrentLogName();
    const QString path = service.logDir + "/" + service.currentLogName();
    service.setLogFile(path);
    EXPECT_EQ(XoqDataLocal::instance()->logFilePath, path);

    // The "%s" has to reach the file unchanged, which shows that a message is logged as text and
    // not used as a format string.
    qWarning().noquote() << "100%s done";
    qCritical() << "critical text";
    qDebug() << "debug text";
    // Lines may still be pending, so the file is read after a successful flush.
    ASSERT_EQ(xoq_log_flush(), 0);
    const QByteArray content = readFile(path);
    // The tag is "file:line" where the build passes the source, the category where it does not.
    const auto logged = [&](const char *level, const char *text) {
        // Matches a line's tail such as " [ERR] [reader:120] critical text". The message is
        // escaped so that its characters are taken literally, and the closing newline rejects a
        // line with anything after it. The two-argument arg() fills both places in one pass, so
        // inserted text is not searched for place markers.
        return QRegularExpression(QStringLiteral(" \\[%1\\] \\[[^\\]]+\\] %2\n")
                                      .arg(level, QRegularExpression::escape(text)))
            .match(QString::fromUtf8(content))
            .hasMatch();
    };
    EXPECT_TRUE(logged("WRN", "100%s done")) << content.constData();
    EXPECT_TRUE(logged("ERR", "critical text"));
    EXPECT_TRUE(logged("DBG", "debug text"));
}

TEST_F(LoggerTest, ModuleTagsFromSourceFiles)
{
    // With a source file the tag is its name without folders, split at either kind of slash,
    // without the last extension, plus the line: "xoq.data.cc" at 7 gives "xoq.data:7", whatever
    // the category. Without a file the category is used, and "qt" stands in when that is null,
    // empty or "default".
    const struct {
        const char *file;
        int line;
        const char *category;
        const char *tag;
    } cases[] = {
        {"..\\src\\reader.src", 120, "default", "reader:120"},
        {"Makefile", 3, nullptr, "Makefile:3"},
        {"/work/client/src/xoq.data.cc", 7, "qt.network.ssl", "xoq.data:7"},
        // The toolkit's own lines come without a source file.
        {nullptr, 0, "default", "qt"},
        {nullptr, 0, nullptr, "qt"},
        {nullptr, 0, "", "qt"},
        {nullptr, 0, "qt.network.ssl", "qt.network.ssl"},
    };
    for (const auto &c : cases) {
        const QMessageLogContext context(c.file, c.line, nullptr, c.category);
        EXPECT_EQ(XoqLogger::moduleTag(context), c.tag) << (c.file ? c.file : "no file");
    }
}

TEST_F(LoggerTest, SwitchesFilesAtLocalMidnight)
{
    XoqLogger &gui = make("GUI");
    QElapsedTimer elapsed;
    elapsed.start();
    // The injected time starts 150 ms before midnight and advances with real time, so the switch
    // comes after a short wait.
    const QDateTime start(QDate(2026, 12, 13), QTime(23, 59, 59, 850));
    // The lambda copies the elapsed timer, which is why it is started first: the copy keeps the
    // same starting point.
    gui.setClock([=] { return start.addMSecs(elapsed.elapsed()); });
    gui.updateCurrentLogName();
    // The first day's file is set before the timer starts, so the first message has a file to go
    // to and the switch has one to leave.
    gui.setLogFile(gui.logDir + "/" + gui.currentLogName());
    gui.startRotationTimer();
    qInfo() << "before midnight";

    ASSERT_TRUE(waitUntil([&] { return gui.currentLogName() == "YaltoVPNGUI_14-12-2026.log"; }));
    qInfo() << "after midnight";
    ASSERT_EQ(xoq_log_flush(), 0);
    const QByteArray before = readFile(logFolder() + "/YaltoVPNGUI_13-12-2026.log");
    const QByteArray after = readFile(logFolder() + "/YaltoVPNGUI_14-12-2026.log");
    EXPECT_TRUE(before.contains("before midnight"));
    EXPECT_FALSE(before.contains("after midnight"));
    EXPECT_TRUE(after.contains("after midnight"));
    EXPECT_EQ(XoqDataLocal::instance()->logFilePath, logFolder() + "/YaltoVPNGUI_14-12-2026.log");
}

// The day's file in the shared folder already belongs to another user: it is never written, the
// program logs beside it to a file of its own, and to the console alone when that is taken too.
TEST_F(LoggerTest, AnotherUsersFileOfTheDayIsLeftAlone)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "leaving a file of another user needs root";
    }
    QTemporaryDir folder;
    // Mode 0666 lets everyone write, so it is the ownership and not the permissions that must turn
    // the logger away. The group argument -1 leaves the group unchanged.
    const auto plant = [](const QString &path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("theirs\n");
        file.close();
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, gid_t(-1)), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    };
    // The first round plants just the daily file and expects the logger's own file beside it. The
    // second plants both and expects the console alone.
    const struct {
        bool ownNameTaken;
        bool toOwnFile;
    } cases[] = {{false, true}, {true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ownNameTaken);
        XoqLogger &gui = make("GUI");
        gui.logDir = folder.path();
        gui.setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 30)); });
        gui.updateCurrentLogName();
        const QString path = gui.logDir + "/" + gui.currentLogName();
        const QString own = XoqLogger::ownLogFilePath(path);
        EXPECT_EQ(own, folder.filePath("YaltoVPNGUI_13-12-2026_0.log"));
        plant(path);
        if (c.ownNameTaken) {
            plant(own);
        }

        char *console = nullptr;
        size_t consoleSize = 0;
        // The memory stream stands in for the console. It allocates the buffer itself, and the
        // pointer and size are reliable after a flush or close, until the next write.
        FILE *stream = ::open_memstream(&console, &consoleSize);
        ASSERT_NE(stream, nullptr);
        xoq_log_set_console(stream);
        gui.setLogFile(path);
        qInfo() << "where this goes";
        EXPECT_EQ(xoq_log_flush(), 0) << "logging runs";
        // Logging is closed and the console setting cleared before fclose(), so nothing keeps
        // using a closed stream. The text is read after the close has settled the buffer, and the
        // buffer is then the test's to free.
        xoq_log_deinit();
        xoq_log_set_console(nullptr);
        std::fclose(stream);
        EXPECT_TRUE(QByteArray(console, int(consoleSize)).contains("where this goes"));
        std::free(console);

        EXPECT_EQ(readFile(path), "theirs\n");
        if (c.toOwnFile) {
            EXPECT_TRUE(readFile(own).contains("where this goes"));
            EXPECT_EQ(XoqDataLocal::instance()->logFilePath, own);
        } else {
            EXPECT_EQ(readFile(own), "theirs\n");
        }
        // Both names are freed so that the next round decides afresh which of them is taken.
        QFile::remove(path);
        QFile::remove(own);
    }
}

TEST_F(LoggerTest, RemovesFilesOlderThanTwoDays)
{
    QTemporaryDir folder;
    XoqLogger &service = make("Service");
    service.logDir = folder.path();
    // One fixed instant serves both the file times and the logger's clock, so the time the test
    // takes does not shift the ages.
    const QDateTime now = QDateTime::currentDateTime();
    service.setClock([=] { return now; });

    QTemporaryDir outside;
    const QString target = outside.filePath("precious.txt");
    QFile(target).open(QIODevice::WriteOnly);
    setModified(target, now.addSecs(-100 * 3600));
    // Link and target are both 100 hours old, so following the link would find a file due for
    // removal. The target has to survive in its own folder.
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                        QFile::encodeName(folder.filePath("planted.log")).constData()),
              0);
    setModified(folder.filePath("planted.log"), now.addSecs(-100 * 3600));

    // The ages 47 and 49 stand on either side of the 48-hour limit, with an hour to spare for the
    // cut to whole seconds. Modification time decides, not the date in the name, and other names
    // and hidden files are removed too.
    const struct {
        const char *name;
        int hoursOld;
        bool stays;
    } files[] = {
        {"YaltoVPNGUI_13-12-2026.log", 47, true},
        {"YaltoVPNService_12-12-2026.log", 49, false},
        {"notes.txt", 49, false},
        {".hidden", 72, false},
        {"fresh.log", 0, true},
    };
    for (const auto &f : files) {
        // The unnamed QFile closes at the end of the statement and leaves an empty file. Its time
        // is set afterwards, since creating it stamps it with the present.
        QFile(folder.filePath(f.name)).open(QIODevice::WriteOnly);
        setModified(folder.filePath(f.name), now.addSecs(-3600 * f.hoursOld));
    }
    ASSERT_TRUE(QDir(folder.path()).mkdir("old-folder"));
    setModified(folder.filePath("old-folder"), now.addSecs(-3600 * 90));

    service.clearOldLogs();
    for (const auto &f : files) {
        EXPECT_EQ(QFile::exists(folder.filePath(f.name)), f.stays) << f.name;
    }
    EXPECT_TRUE(QDir(folder.filePath("old-folder")).exists()) << "folders stay";
    EXPECT_TRUE(QFile::exists(target)) << "a link's target is never touched";

    // Cleaning a folder that does not exist has to return quietly; reaching the end of the test is
    // the whole check.
    service.logDir = folder.filePath("missing");
    service.clearOldLogs();
}

TEST(LogHandler, HandsOutNewLinesOnce)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("followed.log");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written and flushed before the handler exists. The handler starts at the file's current end,
    // so this line is not handed out.
    file.write("already there\n");
    file.flush();

    XoqLogHandler handler(path);
    // Covers three rules at once: the bytes C3 A4 are decoded as one UTF-8 character, "\r\n" ends
    // a line without leaving the "\r", and "half" is held back because its newline has not come.
    // Once " done\n" arrives, the two pieces come out as the single line "half done".
    file.write("first \xc3\xa4 line\r\nsecond line\nhalf");
    file.flush();
    EXPECT_EQ(handler.request(),
              (QStringList{QString::fromUtf8("first \xc3\xa4 line"), "second line"}));
    EXPECT_EQ(handler.request(), QStringList());
    file.write(" done\n");
    file.flush();
    EXPECT_EQ(handler.request(), QStringList{"half done"});

    // A file that cannot be found gives an empty list, the same answer as a file with nothing new.
    XoqLogHandler missing(folder.filePath("absent.log"));
    EXPECT_EQ(missing.request(), QStringList());
}

} // namespace
