// The start-up steps: the per-user lock against a second process, the style sheet and how the
// program ends when either stops it.
#include "app_startup.h"
#include "app_style_sheet_handler.h"
#include "ui_scaling.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "../client/message_capture.h"
#include "hang_bound.h"

namespace {

// A private runtime folder per test, as a login session would have.
class StartupTest : public ::testing::Test {
  protected:
    // A fresh fixture object, and so a fresh folder, is made for each test, so a lock file left by
    // one test has a path that no other test uses.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Kept before the variable is replaced, so TearDown can put the caller's value back for
        // the tests that run later in this process.
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
    }
    void TearDown() override
    {
        // The holder goes first, while its lock file's folder still exists; a test that stopped it
        // already loses nothing by the second call.
        stopHolder();
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    }

    // Another process, one that shares no code with ours, holds the lock until stopped or until
    // its input closes, so it never outlives the test.
    void holdLockElsewhere()
    {
        // With -c, Python puts the next argument in sys.argv[1], here the lock path. That path is
        // worked out now, from the environment of this moment, so a test that wants another
        // runtime folder must change the variable after this call. The flush is needed because
        // output to a pipe is buffered, and the line would otherwise wait while the script blocks
        // on its input.
        m_holder.start(QStringLiteral(XOQ_PYTHON), {QStringLiteral("-c"),
                                                    QStringLiteral("import fcntl, sys\n"
                                                                   "f = open(sys.argv[1], 'w')\n"
                                                                   "fcntl.flock(f, fcntl.LOCK_EX)\n"
                                                                   "print('locked', flush=True)\n"
                                                                   "sys.stdin.read()\n"),
                                                    AppStartup::instanceLockPath()});
        ASSERT_TRUE(m_holder.waitForStarted(hangBoundMs()));
        // A read may bring only part of a line, so the loop goes on until a whole one is there.
        // Only after "locked" is the lock known to be taken; a started process alone does not
        // prove it.
        while (!m_holder.canReadLine()) {
            ASSERT_TRUE(m_holder.waitForReadyRead(hangBoundMs())) << m_holder.readAll().data();
        }
        ASSERT_EQ(m_holder.readLine().trimmed(), QByteArray("locked"));
    }
    void stopHolder()
    {
        // The state check lets both a test and TearDown call this. Waiting after the kill matters:
        // the lock is free only once the process has really ended.
        if (m_holder.state() != QProcess::NotRunning) {
            m_holder.kill();
            m_holder.waitForFinished(hangBoundMs());
        }
    }

    // The program itself, with this test's runtime, settings and home folders.
    QProcess *runProgram(const QString &a_program = QStringLiteral(XOQ_GUI_PROGRAM),
                         const QStringList &a_arguments = QStringList())
    {
        // Without a parent object, the process belongs to the caller; the tests put it in a
        // unique_ptr at once, whose end also ends a program still running.
        auto *proc = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The same folder as the fixture's own, so the started program competes for the very lock
        // that holdLockElsewhere takes and that other copies started here take.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        // Settings land in the test's folder, where a test looks for Sarnel/YaltoVPN.conf, and not
        // in those of the user running the tests.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
        env.insert(QStringLiteral("HOME"), m_dir.path());
        // The log folder is the service's to make; here it is made as the service would.
        QDir(m_dir.path()).mkpath(QStringLiteral("root/YaltoVPN/log"));
        env.insert(QStringLiteral("XOQ_DATA_ROOT"), m_dir.filePath(QStringLiteral("root")));
        // Qt's offscreen platform draws to memory, so the program starts on a machine without a
        // display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LSAN_OPTIONS"),
                   QStringLiteral("suppressions=" XOQ_LSAN_SUPPRESSIONS));
        proc->setProcessEnvironment(env);
        // Standard error is joined to standard output, so an empty readAll() means silence on
        // both, and a failed expectation can show everything the program wrote.
        proc->setProcessChannelMode(QProcess::MergedChannels);
        // Returns without waiting for the program; callers wait for its end or for a line in its
        // log before they judge anything.
        proc->start(a_program, a_arguments);
        return proc;
    }

    // The window's log of today, under the application and program type names.
    QByteArray windowLog() const
    {
        QFile log(
            m_dir.filePath(QStringLiteral("root/YaltoVPN/log/YaltoVPNGUI_%1.log")
                               .arg(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")))));
        // A log not made yet reads as empty and so counts zero lines, which lets waitForLogCount
        // begin before the program has written anything.
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }
    bool waitForLogCount(const QByteArray &a_text, int a_count)
    {
        // The count must match exactly: a line written twice where one is expected runs into the
        // time limit instead of passing.
        return QTest::qWaitFor([&] { return windowLog().count(a_text) == a_count; }, hangBoundMs());
    }

    // Declared first and so destroyed last: the folder is removed only after m_holder, whose lock
    // file lies in it, is gone.
    QTemporaryDir m_dir;
    QByteArray m_oldRuntime;
    QProcess m_holder;
};

TEST_F(StartupTest, LockHeldByAnotherProcessMeansAnotherInstance)
{
    holdLockElsewhere();
    EXPECT_EQ(AppStartup::acquireInstanceLock(), AppStartup::InstanceLock::HeldByOther);
    // Of the three lock results, HeldByOther is the one that makes this false; Unavailable still
    // counts as a first instance.
    EXPECT_FALSE(AppStartup::isFirstInstance());
    // The kernel drops the lock with its holder, however that ends.
    stopHolder();
    // stopHolder has waited for the process to end, so one attempt is enough and no retry is
    // needed.
    EXPECT_EQ(AppStartup::acquireInstanceLock(), AppStartup::InstanceLock::Acquired);
}

TEST_F(StartupTest, AnotherSessionIsNotBlocked)
{
    // The holder must start before the variable changes, or it would lock the new folder's file
    // and the two sessions would meet on one lock.
    holdLockElsewhere();
    QTemporaryDir other;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(other.path()));
    EXPECT_TRUE(AppStartup::isFirstInstance());
}

TEST_F(StartupTest, LockThatCannotBeMadeLetsTheProgramRun)
{
    // The parent "missing" does not exist either, so no lock file can be opened there. That is a
    // different case from a lock in use: the result is Unavailable, with the path in the reason,
    // and the program is let through.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("missing/dir"))));
    QString why;
    EXPECT_EQ(AppStartup::acquireInstanceLock(&why), AppStartup::InstanceLock::Unavailable);
    EXPECT_TRUE(why.contains(QStringLiteral("missing/dir"))) << why.toStdString();
    EXPECT_TRUE(AppStartup::isFirstInstance());
}

// Without a login session's runtime folder: the lock goes to a folder only this user owns.
class StartupWithoutRuntimeTest : public StartupTest {
  protected:
    void SetUp() override
    {
        // The base comes first: it saves the real runtime variable and checks m_dir, which stands
        // in for the temporary folder below. In the other order the value saved would be the unset
        // one.
        StartupTest::SetUp();
        qunsetenv("XDG_RUNTIME_DIR");
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp; the base then restores the runtime variable that
        // was unset here.
        qputenv("TMPDIR", m_oldTmp);
        StartupTest::TearDown();
    }
    QString folder() const
    {
        // For user id 1000 this is YaltoVPN-1000 inside the test's folder. The id in the name
        // keeps users who share one temporary folder apart.
        return m_dir.filePath(QStringLiteral("YaltoVPN-%1").arg(static_cast<qulonglong>(getuid())));
    }
    QByteArray m_oldTmp;
};

TEST_F(StartupWithoutRuntimeTest, LockGoesToAPrivateFolderMade0700)
{
    EXPECT_EQ(AppStartup::instanceLockPath(), folder() + QStringLiteral("/YaltoVPN.lock"));
    ASSERT_EQ(AppStartup::acquireInstanceLock(), AppStartup::InstanceLock::Acquired);
    struct stat st {};
    // lstat does not follow links, so a symbolic link to a folder would fail the S_ISDIR check
    // below instead of passing as its target.
    ASSERT_EQ(lstat(QFile::encodeName(folder()).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask 07777 takes in the set-id and sticky bits beside the permissions, so the mode must
    // be exactly 0700 with nothing added.
    EXPECT_EQ(st.st_mode & 07777, mode_t(0700));
    EXPECT_EQ(st.st_uid, getuid());
    // The lock taken there keeps a second start out.
    EXPECT_FALSE(AppStartup::isFirstInstance());
}

TEST_F(StartupWithoutRuntimeTest, FolderPlantedByAnotherUserOrALinkIsRefused)
{
    // Only root may give a folder to another user, so for everyone else the first plant could not
    // be made and the whole test is skipped.
    if (getuid() != 0) {
        GTEST_SKIP() << "needs root to plant a folder of another user";
    }
    const QByteArray path = QFile::encodeName(folder());
    QTemporaryDir elsewhere;
    const QByteArray target = QFile::encodeName(elsewhere.path());
    struct Plant {
        const char *name;
        std::function<bool()> make;
    };
    // Both plants take the same path, the one the lock folder would have. The test runs as root
    // here, so id 65534 is surely another user; the link's target does belong to this user, which
    // shows that the link itself is refused.
    const Plant plants[] = {
        {"a folder of another user",
         [&] {
             return mkdir(path.constData(), 0777) == 0 &&
                    chown(path.constData(), 65534, 65534) == 0;
         }},
        {"a link to a folder of this user's",
         [&] { return symlink(target.constData(), path.constData()) == 0; }},
    };
    for (const Plant &plant : plants) {
        SCOPED_TRACE(plant.name);
        ASSERT_TRUE(plant.make());
        QString why;
        EXPECT_EQ(AppStartup::acquireInstanceLock(&why), AppStartup::InstanceLock::Unavailable);
        EXPECT_TRUE(why.contains(folder())) << why.toStdString();
        // Nothing was made through it, and the program still runs.
        EXPECT_FALSE(QFile::exists(elsewhere.filePath(QStringLiteral("YaltoVPN.lock"))));
        EXPECT_TRUE(AppStartup::isFirstInstance());
        // remove() deletes a link but not a folder, so rmdir() takes the folder's turn. It deletes
        // only an empty one, which also proves that no lock file was left in the planted folder,
        // and the path is free for the next plant.
        ASSERT_TRUE(QFile::remove(folder()) || QDir().rmdir(folder()));
    }
}

TEST_F(StartupTest, SecondInstanceEndsAtOnceAndSilently)
{
    // The holder is a plain script with no window to bring forward, so the program has to end even
    // where nobody answers it.
    holdLockElsewhere();
    std::unique_ptr<QProcess> proc(runProgram());
    ASSERT_TRUE(proc->waitForFinished(hangBoundMs()));
    EXPECT_EQ(proc->exitStatus(), QProcess::NormalExit);
    // Finding another instance is not a failure: the code is 0, unlike the 1 of a missing style
    // sheet.
    EXPECT_EQ(proc->exitCode(), 0);
    EXPECT_EQ(proc->readAll(), QByteArray());
}

TEST_F(StartupTest, ASecondCopyStaysOutWhileTheFirstRunsAndNotAfter)
{
    const QByteArray started = "QApplication initialized";
    std::unique_ptr<QProcess> first(runProgram());
    // The log line proves that the first copy is past its start-up lock; starting the second any
    // earlier would leave it open which of them wins.
    ASSERT_TRUE(waitForLogCount(started, 1)) << first->readAll().right(2000).constData();
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("Sarnel/YaltoVPN.conf"))));

    std::unique_ptr<QProcess> second(runProgram());
    ASSERT_TRUE(second->waitForFinished(hangBoundMs()));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(second->readAll(), QByteArray());
    EXPECT_EQ(first->state(), QProcess::Running);
    // Still one line: the second copy ended before it reached the point that logs this.
    EXPECT_EQ(windowLog().count(started), 1);

    // However the first one ends, the lock goes with it.
    first->kill();
    // Wait for the end before the third start, or it could still find the lock held and leave like
    // the second.
    ASSERT_TRUE(first->waitForFinished(hangBoundMs()));
    std::unique_ptr<QProcess> third(runProgram());
    // The third copy adds its line to the same day's log, so the count goes from 1 to 2.
    EXPECT_TRUE(waitForLogCount(started, 2)) << third->readAll().right(2000).constData();
    third->kill();
    third->waitForFinished(hangBoundMs());
}

// The user who starts the program again wants its window: the running one is asked for it, once
// for each start, and the later start still ends at once and silently.
TEST_F(StartupTest, ASecondStartBringsTheRunningWindowToTheFront)
{
    const QByteArray raised = "The program was started again: its window comes to the front";
    std::unique_ptr<QProcess> first(runProgram());
    ASSERT_TRUE(waitForLogCount("QApplication initialized", 1))
        << first->readAll().right(2000).constData();
    // The loop number is also the expected total: one line after the first restart, two after the
    // second. A start that raised the window twice, or not at all, would miss it.
    for (int start = 1; start <= 2; ++start) {
        std::unique_ptr<QProcess> again(runProgram());
        ASSERT_TRUE(again->waitForFinished(hangBoundMs()));
        EXPECT_EQ(again->exitCode(), 0);
        EXPECT_EQ(again->readAll(), QByteArray());
        // The later process may be gone before the running one has written its line, so this polls
        // the log instead of reading it once.
        EXPECT_TRUE(waitForLogCount(raised, start)) << windowLog().right(2000).constData();
    }
    EXPECT_EQ(first->state(), QProcess::Running);
    first->kill();
    first->waitForFinished(hangBoundMs());
}

TEST_F(StartupTest, AnUnsentBugReportOutlivesTheProgram)
{
    const QString text = QStringLiteral("The map stays grey; sent later");
    // Two separate runs share nothing but the folders runProgram gives them, so the text shown by
    // the second must have been stored by the first.
    std::unique_ptr<QProcess> keep(runProgram(QStringLiteral(XOQ_STARTUP_PROBE), {"keep", text}));
    ASSERT_TRUE(keep->waitForFinished(hangBoundMs()));
    EXPECT_EQ(keep->exitStatus(), QProcess::NormalExit) << "no crash at the end";
    ASSERT_EQ(keep->exitCode(), 0) << keep->readAll().right(2000).constData();

    std::unique_ptr<QProcess> show(runProgram(QStringLiteral(XOQ_STARTUP_PROBE), {"show"}));
    ASSERT_TRUE(show->waitForFinished(hangBoundMs()));
    // The match takes in the prefix and the line end, so a text cut short would not pass; other
    // output around it is allowed.
    EXPECT_TRUE(show->readAll().contains(("message " + text + "\n").toUtf8()));
}

TEST_F(StartupTest, MissingStyleSheetEndsWithMessageAndFailure)
{
    std::unique_ptr<QProcess> proc(runProgram(QStringLiteral(XOQ_GUI_PROGRAM_WITHOUT_RESOURCES)));
    ASSERT_TRUE(proc->waitForFinished(hangBoundMs()));
    EXPECT_EQ(proc->exitStatus(), QProcess::NormalExit) << "no crash, an orderly end";
    EXPECT_EQ(proc->exitCode(), 1);
    // The ":/" prefix is Qt's path for resources built into the program, so this names the
    // built-in sheet and not a file on disk.
    EXPECT_TRUE(proc->readAll().contains("File :/main_desktop.css not exists"));
}

TEST(StyleSheet, LoadsFromTheRootOrReportsWhyNot)
{
    // The style sheet belongs to a widget application; the cast gives null if the test runner made
    // only a QCoreApplication, and the test stops there.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    QTemporaryDir dir;
    {
        MessageCapture log;
        EXPECT_FALSE(AppStartup::loadStyleSheet(*app, dir.path()));
        EXPECT_TRUE(log.contains(
            QtCriticalMsg, QStringLiteral("File %1/main_desktop.css not exists").arg(dir.path())));
    }
    QFile sheet(dir.filePath(QStringLiteral("main_desktop.css")));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("#MainScreen { color: red; }\n");
    sheet.close();
    EXPECT_TRUE(AppStartup::loadStyleSheet(*app, dir.path()));
    // A sheet without point sizes must come through unchanged, to the last line break.
    EXPECT_EQ(app->styleSheet(), QStringLiteral("#MainScreen { color: red; }\n"));

    // Point sizes become pixels of the screen, as every other reader of the sheet sees them,
    // none of the text's below the legible least.
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QByteArray scaled = "#MainScreen { font-size: 12pt; padding: 7pt+; }\n";
    sheet.write(scaled);
    sheet.close();
    EXPECT_TRUE(AppStartup::loadStyleSheet(*app, dir.path()));
    // The expected text is built with the same scaling calls, as the pixel sizes depend on the
    // screen the test runs on; fixed numbers would hold on some screens only.
    EXPECT_EQ(app->styleSheet(),
              AppStyleSheetHandler::legibleText(
                  AppStyleSheetHandler::scaleStyleSheet(QString::fromUtf8(scaled)),
                  UiScaling::leastTextPixels()));
    // Neither "12pt" nor "7pt+" may survive; no other word in this sheet contains "pt", so the
    // plain search is enough.
    EXPECT_FALSE(app->styleSheet().contains("pt"));
    // The application object is shared by the tests of this process, so the sheet is cleared for
    // those that follow.
    app->setStyleSheet(QString());
}

} // namespace
