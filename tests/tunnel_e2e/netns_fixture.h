#ifndef XOQ_TESTS_NETNS_FIXTURE_H
#define XOQ_TESTS_NETNS_FIXTURE_H

// Two network namespaces of the test's own joined by a veth pair: "client" (198.18.0.2/24 on v0,
// default route via 198.18.0.1, its own resolv.conf) and "peer" (198.18.0.1/24 on v1). The
// helper runs in the client namespace with a private mount namespace (ip netns exec bind-mounts
// the namespace's resolv.conf over /etc/resolv.conf). Nothing here touches the namespace the
// test runs in; both namespaces and the resolv.conf go at the end, whatever happened.
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <unistd.h>

#include <memory>

struct CommandResult {
    int exitCode = -1;
    QString out;
};

inline CommandResult runCommand(const QStringList &argv, int timeoutMs = 20000)
{
    QProcess p;
    p.start(argv.first(), argv.mid(1));
    CommandResult r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
        r.out = QStringLiteral("timed out");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return r;
}

class NetnsFixture : public ::testing::Test {
  protected:
    static constexpr const char *kOriginalResolv = "nameserver 198.18.0.53\noptions ndots:1\n";

    void SetUp() override
    {
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs root to make network namespaces; CI runs it as root";
        }
        if (access("/dev/net/tun", R_OK | W_OK) != 0) {
            GTEST_SKIP() << "no /dev/net/tun on this machine";
        }
        static int serial = 0;
        QString base = QStringLiteral("xoqtp%1n%2").arg(getpid()).arg(serial++);
        client = base + QStringLiteral("c");
        peer = base + QStringLiteral("p");
        if (ip({"netns", "add", client}).exitCode != 0) {
            client.clear();
            GTEST_SKIP() << "network namespaces cannot be made here";
        }
        made = true;
        ASSERT_EQ(ip({"netns", "add", peer}).exitCode, 0);
        resolvDir = QStringLiteral("/etc/netns/") + client;
        ASSERT_TRUE(QDir().mkpath(resolvDir));
        QFile f(resolvDir + QStringLiteral("/resolv.conf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kOriginalResolv);
        f.close();
        for (const QStringList &cmd : QList<QStringList>{
                 {"-n", client, "link", "set", "lo", "up"},
                 {"-n", client, "link", "add", "v0", "type", "veth", "peer", "name", "v1", "netns",
                  peer},
                 {"-n", client, "addr", "add", "198.18.0.2/24", "dev", "v0"},
                 {"-n", client, "link", "set", "v0", "up"},
                 {"-n", peer, "addr", "add", "198.18.0.1/24", "dev", "v1"},
                 {"-n", peer, "link", "set", "v1", "up"},
                 {"-n", client, "route", "add", "default", "via", "198.18.0.1"},
             }) {
            ASSERT_EQ(ip(cmd).exitCode, 0) << cmd.join(' ').toStdString();
        }
    }

    void TearDown() override
    {
        for (auto &h : helpers) {
            h->kill();
            h->waitForFinished(5000);
        }
        helpers.clear();
        if (made) {
            ip({"netns", "del", client});
            ip({"netns", "del", peer});
        }
        if (!resolvDir.isEmpty()) {
            QDir(resolvDir).removeRecursively();
            // The folder of all namespaces' files goes too once no namespace has one there.
            QDir().rmdir(QStringLiteral("/etc/netns"));
        }
    }

    static CommandResult ip(const QStringList &args)
    {
        return runCommand(QStringList{"ip"} + args);
    }

    // The client namespace's main-table IPv4 routes as iproute2 prints them, sorted.
    QStringList routes()
    {
        QStringList lines = ip({"-n", client, "-4", "route", "show", "table", "main"})
                                .out.split('\n', Qt::SkipEmptyParts);
        for (QString &l : lines) {
            l = l.trimmed();
        }
        lines.sort();
        return lines;
    }
    QString resolvConf()
    {
        return runCommand({"ip", "netns", "exec", client, "cat", "/etc/resolv.conf"}).out;
    }
    QString routeGet(const QString &address)
    {
        return ip({"-n", client, "-4", "route", "get", address}).out;
    }

    // Starts the helper in the client namespace with the given arguments.
    QProcess *startHelper(const QStringList &args)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XOQ_DATA_ROOT", QString::fromStdString(dataRoot.path().string()));
        // No system bus: the resolver must not reach a resolver daemon outside the namespace.
        env.insert("DBUS_SYSTEM_BUS_ADDRESS",
                   QStringLiteral("unix:path=") + QString::fromStdString(dataRoot / "no-bus"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start("ip", QStringList{"netns", "exec", client, XOQ_TUNNEL_HELPER} + args);
        helpers.push_back(std::move(p));
        return helpers.back().get();
    }

    // Waits for a line from the helper that starts with prefix; the line, or empty on time-out.
    static QString waitLine(QProcess *p, const QString &prefix, int timeoutMs = 20000)
    {
        QElapsedTimerLite timer;
        while (timer.elapsed() < timeoutMs) {
            while (p->canReadLine()) {
                QString line = QString::fromLocal8Bit(p->readLine()).trimmed();
                if (line.startsWith(prefix)) {
                    return line;
                }
            }
            if (!p->waitForReadyRead(200) && p->state() == QProcess::NotRunning &&
                !p->canReadLine()) {
                return QString();
            }
        }
        return QString();
    }
    static void send(QProcess *p, const char *line)
    {
        p->write(line);
        p->write("\n");
        p->waitForBytesWritten(2000);
    }

    struct QElapsedTimerLite {
        qint64 start = now();
        static qint64 now()
        {
            struct timespec ts;
            clock_gettime(CLOCK_MONOTONIC, &ts);
            return ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
        }
        qint64 elapsed() const { return now() - start; }
    };

    QString client;
    QString peer;
    QString resolvDir;
    bool made = false;
    TempDir dataRoot;
    std::vector<std::unique_ptr<QProcess>> helpers;
};

#endif
