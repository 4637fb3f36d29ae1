// YaltoVPN, the windowed program: one instance per user, then the toolkit, logging, style sheet
// and the application controller, which builds everything else.
#include "app_controller.h"
#include "app_startup.h"
#include "main_window.h"
#include "second_start.h"

#include <QApplication>
#include <QDebug>

#include <cstdio>
#include <cstring>

namespace {

// A failure to use the program as it is meant is no failure of the window: exit 2, as the
// service and getopt-based tools do.
constexpr int kUsageError = 2;

const char kUsage[] = "Usage: YaltoVPN [--help | --version] [Qt options]\n";

// The toolkit's own options, which it reads and takes away itself (QGuiApplication and
// QApplication), with whether a value follows; "-name=value" and the "--" forms are taken too.
const struct {
    const char *name;
    bool value;
} kToolkitOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"reverse", false},
    {"session", true},         {"display", true},
    {"geometry", true},        {"style", true},
    {"stylesheet", true},      {"widgetcount", false},
    {"qmljsdebugger", true},   {"name", true},
    {"title", true},           {"visual", true},
    {"ncols", true},           {"cmap", false},
    {"nograb", false},         {"dograb", false},
    {"sync", false},           {"testability", false},
};

// How many words the toolkit option at argv[i] takes (1 or 2), or 0 when it is none.
int toolkitOptionWords(int argc, char **argv, int i)
{
    const char *arg = argv[i];
    if (arg[0] != '-') {
        return 0;
    }
    arg += arg[1] == '-' ? 2 : 1;
    const char *eq = strchr(arg, '=');
    const size_t len = eq ? size_t(eq - arg) : strlen(arg);
    for (const auto &option : kToolkitOptions) {
        if (strlen(option.name) != len || strncmp(arg, option.name, len) != 0) {
            continue;
        }
        if (!option.value || eq) {
            return eq && !option.value ? 0 : 1;
        }
        return i + 1 < argc ? 2 : 0;
    }
    return 0;
}

// Answered before the toolkit starts, so they work without a display (and without a second
// instance's lock in the way). The toolkit's options are left to it; any other word is refused.
bool answerCommandLine(int argc, char **argv, int *exitCode)
{
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            printf("%s"
                   "\n"
                   "The YaltoVPN window: signs in, chooses a server and connects through the\n"
                   "YaltoVPN service, which must be installed (YaltoVPNService install).\n"
                   "\n"
                   "  --help       show this help and exit\n"
                   "  --version    show the version and exit\n"
                   "\n"
                   "Exit status: 0 on success, 2 for a wrong command line.\n",
                   kUsage);
            *exitCode = 0;
            return true;
        }
        if (strcmp(argv[i], "--version") == 0 || strcmp(argv[i], "-V") == 0) {
            printf("YaltoVPN %s\n", XOQ_PROGRAM_VERSION);
            *exitCode = 0;
            return true;
        }
    }
    for (int i = 1; i < argc;) {
        const int words = toolkitOptionWords(argc, argv, i);
        if (words == 0) {
            fprintf(stderr, "YaltoVPN: unknown argument '%s'\n%s", argv[i], kUsage);
            *exitCode = kUsageError;
            return true;
        }
        i += words;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    int exitCode = 0;
    if (answerCommandLine(argc, argv, &exitCode)) {
        return exitCode;
    }
    QString lockProblem;
    const AppStartup::InstanceLock lock = AppStartup::acquireInstanceLock(&lockProblem);
    if (lock == AppStartup::InstanceLock::HeldByOther) {
        // The user asked for the window: the running one comes to the front.
        (void)AppStartup::askRunningInstanceToShow();
        return 0;
    }
    qputenv("QT_LOGGING_RULES", "qt.network.ssl.warning=false");
    QApplication app(argc, argv);
    return AppStartup::runProgram(app, [&lock, &lockProblem] {
        if (lock == AppStartup::InstanceLock::Unavailable) {
            qWarning().noquote() << "Running without the single-instance guard:" << lockProblem;
        }
        // It holds sockets and widgets: it goes at the end of this body, while the application
        // object and the data objects still live.
        AppController controller(&MainWindow::create);
        MainWindowBase *window = controller.mainWindow();
        SecondStartListener secondStart;
        QObject::connect(&secondStart, &SecondStartListener::showRequested, window,
                         &MainWindowBase::bringToFront);
        if (lock == AppStartup::InstanceLock::Acquired) {
            // Without the socket a second start still ends; only the raise is lost.
            (void)secondStart.listen();
        }
        window->show();
        qDebug() << "QApplication initialized";
        return QApplication::exec();
    });
}
