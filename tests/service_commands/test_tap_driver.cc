// The work behind "tap driver": the check answers at once, the installer only once it has ended
// well, and nothing at all when it fails.
#include "log_capture.h"
#include "hang_bound.h"
#include "xoq_cmd_tun_tap.h"
#include "xoq_json_cmd_controller.h"
#include "xoq_tap_driver.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace XoqServiceCommands;

namespace {

const int kWaitMs = hangBoundMs();

// Each request enters as JSON through m_controller, m_command turns it into a signal for the
// test's driver, and the driver's answer comes back out of m_controller into m_sent.
class TapDriver : public ::testing::Test {
  protected:
    TapDriver() { m_controller.addNewHandler(&m_command); }

    // Call this before request(), or the command's signals reach no driver. The driver is a local
    // of the test, and its connections end with it.
    void wire(XoqTapDriver &driver)
    {
        QObject::connect(&m_command, &XoqCmdTunTap::sigTapCheck, &driver, &XoqTapDriver::check);
        QObject::connect(&m_command, &XoqCmdTunTap::sigTapInstall, &driver, &XoqTapDriver::install);
    }
    // The action is pasted between the quotes without escaping, so it must hold no quote or
    // backslash.
    void request(const char *action)
    {
        m_controller.handleCmd(QByteArray(R"({"command": "tap driver", "params": {"action": ")") +
                               action + "\"}}");
    }
    // Lists all answers since the fixture was made, as nothing is taken out of m_sent. An answer
    // without a string value shows up as an empty string.
    QStringList values()
    {
        QStringList out;
        for (const auto &args : m_sent) {
            const QJsonObject msg = QJsonDocument::fromJson(args[0].toByteArray()).object();
            EXPECT_EQ(msg.value("command").toString(), "tap driver");
            out << msg.value("result").toObject().value("value").toString();
        }
        return out;
    }
    // Waits until the driver has released every installer it started.
    bool installersGone(XoqTapDriver &driver)
    {
        // Counts on the installers being QProcess children of the driver. It also holds at once
        // when none was ever started.
        return waitUntil([&] { return driver.findChildren<QProcess *>().isEmpty(); });
    }

    XoqJsonCmdController m_controller;
    XoqCmdTunTap m_command;
    // Must stay below m_controller, which its initialiser uses; the reverse order of destruction
    // also ends the spy first.
    QSignalSpy m_sent{&m_controller, &XoqJsonCmdController::sendXoqCmd};
};

TEST_F(TapDriver, CheckAnswersWhatTheDriverCheckSays)
{
    bool present = true;
    // The check captures present by reference, so the change below is seen by the second request.
    XoqTapDriver driver(&m_command, nullptr, [&] { return present; }, {});
    wire(driver);
    request("check");
    present = false;
    request("check");
    // Actions are matched by case: this third request adds no answer, so two values are expected.
    request("Check");
    EXPECT_EQ(values(), (QStringList{"ok", "error"}));
}

TEST_F(TapDriver, InstallAnswersOkOnlyAfterTheLoaderExitedWithZero)
{
    QTemporaryDir dir;
    // The path follows the script in sh's arguments, where the script sees it as $0, so it needs
    // no quoting inside the script text.
    const QString marker = dir.filePath("ran");
    // The loader leaves a mark, so the answer can be seen to follow its end.
    XoqTapDriver driver(&m_command, nullptr, [] { return false; },
                        {"/bin/sh", "-c", "sleep 0.2; touch \"$0\"", marker});
    wire(driver);
    request("install");
    // An install() that blocked until the loader's end would already have answered here.
    EXPECT_TRUE(m_sent.isEmpty()) << "answered before the loader ended";
    ASSERT_TRUE(waitUntil([&] { return !m_sent.isEmpty(); }));
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_EQ(values(), QStringList{"ok"});
    EXPECT_TRUE(installersGone(driver));
}

TEST_F(TapDriver, FailedOrMissingLoaderIsLoggedAndNotAnswered)
{
    // A non-zero exit, a death by signal ($$ is the shell's own pid) and a program that cannot
    // start. QProcess reports them differently: after a failed start there is no finished()
    // signal.
    struct Row {
        QStringList installer;
    } rows[] = {
        {{"/bin/sh", "-c", "exit 1"}},
        {{"/bin/sh", "-c", "kill -9 $$"}},
        {{"/nonexistent/modprobe", "tun"}},
    };
    for (const Row &row : rows) {
        LogCapture log;
        XoqTapDriver driver(
            &m_command, nullptr, [] { return false; }, row.installer);
        wire(driver);
        request("install");
        // The wait comes first, since a missing answer proves nothing while the installer may
        // still be running.
        EXPECT_TRUE(installersGone(driver)) << row.installer.join(' ').toStdString();
        EXPECT_TRUE(log.contains(QtCriticalMsg, "Error install tun tap Driver"))
            << row.installer.join(' ').toStdString();
        EXPECT_TRUE(log.contains("Tap driver is located: "));
        EXPECT_TRUE(m_sent.isEmpty()) << row.installer.join(' ').toStdString();
        QObject::disconnect(&m_command, nullptr, &driver, nullptr);
    }
}

TEST_F(TapDriver, TheLoaderIsAnArgumentVectorForTheTunModule)
{
    const QStringList installer = XoqTapDriver::systemInstaller();
    // ASSERT, because the lines below index both elements.
    ASSERT_EQ(installer.size(), 2);
    EXPECT_TRUE(installer[0].startsWith('/')) << installer[0].toStdString();
    EXPECT_TRUE(installer[0].endsWith("/modprobe")) << installer[0].toStdString();
    EXPECT_EQ(installer[1], "tun");
}

} // namespace
