// The state machine on its own, without controller or service: the shape of its state tree as
// the names tell it, and the trace lines that the log readers (and the demo) search for.
#include "app_state_machine.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTest>

#include "hang_bound.h"

namespace {

QStringList g_lines;

void captureDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg) {
        g_lines << message;
    }
}

TEST(AppStateMachine, NamesTellWhereEachStateSits)
{
    AppStateMachine sm;
    QSet<QString> names;
    for (const QState *state : sm.findChildren<QState *>()) {
        const QString name = state->objectName();
        if (name.isEmpty()) {
            continue; // the two unnamed regions
        }
        names.insert(name);
        const QString parentName = state->parentState()->objectName();
        if (name == QLatin1String("gui")) {
            EXPECT_TRUE(parentName.isEmpty());
        } else if (name.startsWith(QLatin1String("service_")) && name.count('_') == 1) {
            // Straight below the service region, which has no name.
            EXPECT_TRUE(parentName.isEmpty()) << name.toStdString();
        } else {
            // "gui_started_personal_on_settings" sits in "gui_started_personal_on".
            EXPECT_EQ(parentName, name.left(name.lastIndexOf('_'))) << name.toStdString();
        }
    }
    // The 54 of the machine's design and service_unavailable, where a wait for a service ends.
    EXPECT_EQ(names.size(), 55);
    for (const char *name :
         {"gui_started_main_login_passwordRecovery_result", "gui_started_screenPopup_turningOff",
          "gui_started_FAQ_on", "service_disconnected", "service_unavailable",
          "service_connected_serverConnecting_errorProcessing",
          "service_connected_serverChanging"}) {
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    }
    EXPECT_EQ(sm.gui()->objectName(), QStringLiteral("gui"));
    EXPECT_EQ(sm.guiStarted.childMode(), QState::ParallelStates);
    EXPECT_EQ(sm.guiStartedMain.childMode(), QState::ExclusiveStates);
}

TEST(AppStateMachine, TracesEveryEntryAndExitByName)
{
    g_lines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
    {
        AppStateMachine sm;
        // Leaves the start screen at once, so that one state is left too.
        sm.guiStart.addTransition(&sm.guiStarted);
        EXPECT_TRUE(waitUntil([&] { return sm.guiStartedMainLoginSignIn.active(); }));
        // No link to the service yet: nothing may offer Connect.
        EXPECT_EQ(sm.connectionState(), ConnectionState::ServiceConnecting);
        EXPECT_TRUE(sm.serviceInit.active());
        EXPECT_EQ(sm.activeLayerState(), nullptr);
    }
    qInstallMessageHandler(previous);

    const QString entered =
        QStringLiteral("======================== State  \"%1\"  entered ========================");
    for (const char *name : {"gui", "gui_start", "gui_started", "gui_started_main_login_signIn",
                             "gui_started_FAQ_off", "service_init"}) {
        EXPECT_TRUE(g_lines.contains(entered.arg(QLatin1String(name)))) << name;
    }
    EXPECT_TRUE(g_lines.contains(QStringLiteral("State  \"gui_start\"  exited")));
    EXPECT_LT(g_lines.indexOf(entered.arg(QStringLiteral("gui_start"))),
              g_lines.indexOf(QStringLiteral("State  \"gui_start\"  exited")));
    // The regions without a name leave no line.
    for (const QString &line : qAsConst(g_lines)) {
        EXPECT_FALSE(line.contains(QLatin1String("\"\""))) << line.toStdString();
    }
}

} // namespace
