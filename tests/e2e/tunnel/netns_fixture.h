#ifndef XOQ_TESTS_NETNS_FIXTURE_H
#define XOQ_TESTS_NETNS_FIXTURE_H

// The two network namespaces of the end-to-end scenarios, made and removed by their harness
// (xoqrig.harness up/down): "client" (198.18.0.2/24 on v0, default route via 198.18.0.1, its own
// resolv.conf) and "peer" (198.18.0.1/24 on v1). The helper runs in the client namespace with a
// private mount namespace (ip netns exec bind-mounts the namespace's resolv.conf over
// /etc/resolv.conf). Nothing here touches the namespace the test runs in; both namespaces and the
// resolv.conf go at the end, whatever happened.
#include "hang_bound.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <unistd.h>

#include <memory>

struct CommandResult {
    int exitCode = -1;
    QString out;
};

// Namespaces are made, entered and removed in the kernel's own time, which a busy machine
// stretches past twenty seconds for one step: the bound of a command is a few times that.
inline int netnsBoundMs()
{
    return hangBoundMs(120000);
}

inline CommandResult runCommand(const QStringList &argv, int timeoutMs = netnsBoundMs())
{
    QProcess p;
    p.start(argv.first(), argv.mid(1));
    CommandResult r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(hangBoundMs());
        r.out = QStringLiteral("timed out");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return r;
}

class NetnsFixture : public ::testing::Test {
  protected:
    // The client namespace's resolv.conf as the harness writes it (ORIGINAL_RESOLV there).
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
        m_client = base + QStringLiteral("c");
        m_peer = base + QStringLiteral("p");
        const CommandResult made = harness("up");
        if (made.exitCode == kSkip) {
            GTEST_SKIP() << made.out.toStdString();
        }
        m_made = true;
        ASSERT_EQ(made.exitCode, 0) << made.out.toStdString();
    }

    void TearDown() override
    {
        for (auto &h : m_helpers) {
            h->kill();
            h->waitForFinished(5000);
        }
        m_helpers.clear();
        if (m_made) {
            harness("down");
        }
    }

    CommandResult harness(const char *step) const
    {
        return runCommand(QStringList{
            QStringLiteral("env"), QStringLiteral("PYTHONPATH=" XOQ_PYLIB),
            QStringLiteral(XOQ_PYTHON), QStringLiteral("-m"), QStringLiteral("xoqrig.harness"),
            QString::fromLatin1(step), m_client, m_peer});
    }

    static CommandResult ip(const QStringList &args)
    {
        return runCommand(QStringList{"ip"} + args);
    }

    // The client namespace's main-table IPv4 routes as iproute2 prints them, sorted.
    QStringList routes()
    {
        QStringList lines = ip({"-n", m_client, "-4", "route", "show", "table", "main"})
                                .out.split('\n', Qt::SkipEmptyParts);
        for (QString &l : lines) {
            l = l.trimmed();
        }
        lines.sort();
        return lines;
    }
    QString resolvConf()
    {
        return runCommand({"ip", "netns", "exec", m_client, "cat", "/etc/resolv.conf"}).out;
    }
    QString routeGet(const QString &address)
    {
        return ip({"-n", m_client, "-4", "route", "get", address}).out;
    }

    // Starts the helper in the client namespace with the given arguments.
    QProcess *startHelper(const QStringList &args)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XOQ_DATA_ROOT", QString::fromStdString(m_dataRoot.path().string()));
        // No system bus: the resolver must not reach a resolver daemon outside the namespace.
        env.insert("DBUS_SYSTEM_BUS_ADDRESS",
                   QStringLiteral("unix:path=") + QString::fromStdString(m_dataRoot / "no-bus"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start("ip", QStringList{"netns", "exec", m_client, XOQ_TUNNEL_HELPER} + args);
        m_helpers.push_back(std::move(p));
        return m_helpers.back().get();
    }

    // Waits for a line from the helper that starts with prefix; the line, or empty on time-out.
    // A line that starts with progress, when given, starts the time-out anew.
    static QString waitLine(QProcess *p, const QString &prefix, int timeoutMs = netnsBoundMs(),
                            const QString &progress = QString())
    {
        QElapsedTimerLite timer;
        while (timer.elapsed() < timeoutMs) {
            while (p->canReadLine()) {
                QString line = QString::fromLocal8Bit(p->readLine()).trimmed();
                if (line.startsWith(prefix)) {
                    return line;
                }
                if (!progress.isEmpty() && line.startsWith(progress)) {
                    timer = QElapsedTimerLite();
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

    static constexpr int kSkip = 77;

    QString m_client;
    QString m_peer;
    bool m_made = false;
    TempDir m_dataRoot;
    std::vector<std::unique_ptr<QProcess>> m_helpers;
};

#endif
