// Runs the tunnel's OS side inside a test's network namespace, driven by lines on stdin:
//   tunnel NODE   open the device, address it, run the connect sequence, print "up"; then
//                 "restore" puts the host route back, "read" prints one packet as hex,
//                 "down" runs the disconnect sequence and exits
//   cycles N      N open, connect, disconnect and close rounds; prints "cycle K" after each,
//                 then descriptor and thread counts before and after
//   monitor       prints "defined" / "undefined" / "changed" as the network monitor signals them
//   cleanup       only the start-up clean-up of a new process
#include "xoq_network_monitor_linux.h"
#include "xoq_net_event_source_linux.h"
#include "xoq_route_table_linux.h"
#include "xoq_tuntap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <iostream>
#include <string>

static void say(const std::string &line)
{
    std::cout << line << std::endl;
}

static int countFds()
{
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
        .size();
}

static int countThreads()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("Threads:")) {
            return line.mid(8).trimmed().toInt();
        }
    }
    return -1;
}

static bool openAndConnect(TunTap &tt, TunTapConnection &c, const QString &node)
{
    QString name;
    if (tt.createDevice(name) != TunTap::kTunSocket ||
        tt.assignParams("198.19.0.2", "198.19.0.1", "255.255.255.0") != 0) {
        return false;
    }
    c.nodeAddress = node;
    c.nodePort = 8079;
    c.gateway = QStringLiteral("198.19.0.1");
    return tt.connectSequence(c);
}

static int runTunnel(TunTap &tt, const QString &node)
{
    TunTapConnection c;
    if (!openAndConnect(tt, c, node)) {
        say("failed");
        return 1;
    }
    say("up");
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "restore") {
            say(tt.restoreUpstreamRoute(c) ? "restored" : "not restored");
        } else if (line == "read") {
            unsigned char buf[65535];
            ssize_t n = tt.readTun(buf, sizeof buf);
            std::string hex;
            char two[3];
            for (ssize_t i = 0; i < n; ++i) {
                snprintf(two, sizeof two, "%02x", buf[i]);
                hex += two;
            }
            say("packet " + std::to_string(n) + " " + hex);
        } else if (line == "down") {
            tt.disconnectSequence(c);
            say("down");
            return 0;
        }
    }
    return 0;
}

static int runCycles(TunTap &tt, int n)
{
    int fds = countFds();
    int threads = countThreads();
    int ok = 0;
    for (int i = 0; i < n; ++i) {
        TunTapConnection c;
        if (openAndConnect(tt, c, QStringLiteral("198.18.1.10"))) {
            ++ok;
        }
        tt.disconnectSequence(c);
        // The test waits on this, not on the whole run: a busy machine slows each round alike.
        say("cycle " + std::to_string(i + 1));
    }
    say("cycles " + std::to_string(ok) + " fds " + std::to_string(fds) + " " +
        std::to_string(countFds()) + " threads " + std::to_string(threads) + " " +
        std::to_string(countThreads()));
    return ok == n ? 0 : 1;
}

static int runMonitor(QCoreApplication &app)
{
    XoqNetworkMonitorLinux monitor(std::make_unique<XoqNetEventSourceLinux>(),
                                   std::make_unique<XoqRouteTableLinux>());
    XoqNetworkMonitorLinux *m = &monitor;
    QObject::connect(m, &XoqNetworkMonitorAbstract::sigTunGatewayDefined, [] { say("defined"); });
    QObject::connect(m, &XoqNetworkMonitorAbstract::sigTunGatewayUndefined,
                     [] { say("undefined"); });
    QObject::connect(m, &XoqNetworkMonitorAbstract::sigNetworkChanged, [] { say("changed"); });
    if (!m->monitoringStart()) {
        say("monitor failed");
        return 1;
    }
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (m->isRegistered()) {
            ready.stop();
            say("ready");
        }
    });
    ready.start(10);
    // Ends when the test closes stdin, or after a minute at most.
    QSocketNotifier in(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&in, &QSocketNotifier::activated, [&] {
        char b[64];
        if (read(STDIN_FILENO, b, sizeof b) <= 0) {
            app.quit();
        }
    });
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The test reads the helper's answers, not its log.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "monitor") {
        return runMonitor(app);
    }
    const bool withArgument = (cmd == "tunnel" || cmd == "cycles") && argc > 2;
    if (withArgument || cmd == "cleanup") {
        // Making the tunnel's owner removes what an earlier run left, as the service's start does.
        TunTap tt;
        if (cmd == "tunnel") {
            return runTunnel(tt, QString::fromLocal8Bit(argv[2]));
        }
        if (cmd == "cycles") {
            return runCycles(tt, atoi(argv[2]));
        }
        return tt.removeLeftovers() ? 0 : 1;
    }
    fprintf(stderr, "usage: %s tunnel NODE | cycles N | monitor | cleanup\n", argv[0]);
    return 2;
}
