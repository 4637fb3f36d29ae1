// What both programs answer to the command lines every Linux program is asked: --help and
// --version on standard output with status 0 (the window without a display), a wrong command
// line a short usage on standard error with status 2 and nothing on standard output.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "hang_bound.h"

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome runProgram(const QString &program, const QStringList &args, bool display)
{
    QTemporaryDir root;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No display of any kind: the answers must come before the toolkit looks for one. With one,
    // the offscreen one, a wrong command line must not start the window either.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(name);
    }
    if (display) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    }
    env.insert("XOQ_DATA_ROOT", root.path());
    env.insert("HOME", root.path());
    env.insert("XDG_RUNTIME_DIR", root.path());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Outcome o;
    // A window that starts in spite of a wrong command line runs until it is killed here.
    if (!p.waitForFinished(hangBoundMs(60000))) {
        p.kill();
        p.waitForFinished();
        return o;
    }
    if (p.exitStatus() == QProcess::NormalExit) {
        o.exitCode = p.exitCode();
    }
    o.out = QString::fromUtf8(p.readAllStandardOutput());
    o.err = QString::fromUtf8(p.readAllStandardError());
    return o;
}

struct Case {
    const char *program;
    QStringList args;
    int exitCode;
    const char *outStart; // standard output starts with it; "" for none at all
    const char *errHolds; // standard error holds it; "" for none at all
    bool display = false;
};

const QString kService = QStringLiteral(YALTO_SERVICE_PATH);
const QString kWindow = QStringLiteral(YALTO_WINDOW_PATH);

TEST(CommandLineTest, AnswersAndRefusalsCarryTheirStatusAndStream)
{
    const Case cases[] = {
        {"service", {"--help"}, 0, "Usage: YaltoVPNService", ""},
        {"service", {"-h"}, 0, "Usage: YaltoVPNService", ""},
        {"service", {"--version"}, 0, "YaltoVPNService " XOQ_PROGRAM_VERSION "\n", ""},
        {"service", {"instal"}, 2, "", "Usage: YaltoVPNService"},
        {"service", {"--install"}, 2, "", "unknown argument '--install'"},
        {"service", {"install", "now"}, 2, "", "unknown argument 'now'"},
        {"service", {""}, 2, "", "Usage: YaltoVPNService"},
        {"window", {"--help"}, 0, "Usage: YaltoVPN ", ""},
        {"window", {"--version"}, 0, "YaltoVPN " XOQ_PROGRAM_VERSION "\n", ""},
        {"window", {"--bogus"}, 2, "", "unknown argument '--bogus'"},
        {"window", {"--bogus"}, 2, "", "Usage: YaltoVPN ", true},
        {"window", {"connect"}, 2, "", "Usage: YaltoVPN ", true},
        {"window", {"-platform"}, 2, "", "unknown argument '-platform'"},
        {"window", {"-reverse=yes"}, 2, "", "unknown argument '-reverse=yes'", true},
        {"window", {"-platform", "offscreen", "--version"}, 0, "YaltoVPN ", ""},
        {"window", {"--style=Fusion", "-reverse", "--bogus"}, 2, "", "'--bogus'", true},
    };
    for (const Case &c : cases) {
        const QString program = QString(c.program) == "service" ? kService : kWindow;
        SCOPED_TRACE(QString("%1 %2").arg(c.program, c.args.join(' ')).toStdString());
        const Outcome o = runProgram(program, c.args, c.display);
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err.toStdString();
        if (*c.outStart) {
            EXPECT_TRUE(o.out.startsWith(c.outStart)) << o.out.toStdString();
        } else {
            EXPECT_EQ(o.out, QString());
        }
        if (*c.errHolds) {
            EXPECT_TRUE(o.err.contains(c.errHolds)) << o.err.toStdString();
        } else {
            EXPECT_EQ(o.err, QString());
        }
    }
}

} // namespace
