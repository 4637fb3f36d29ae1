// The user's Connect kept across runs: a run that ended without a stop or a Disconnect leaves it,
// and the next start connects by itself; every way to Disconnect removes it; a file that is not
// the service's own making connects nowhere.
#include "service_fixture.h"
#include "let_run.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace svctest;

namespace {

// GoogleTest builds a new fixture for each test, so each has its own temporary directory and
// starts with no kept request; the directory goes with the fixture.
class LastRequestTest : public ServiceTest {
  protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // The node must run before the helpers below are called: they take its port and address
        // from m_node.
        startNode();
    }
    QString keptPath() const { return m_dir.filePath("last-request"); }
    XoqServiceConfig keptConfig() const
    {
        XoqServiceConfig c = shortConfig(m_node->port());
        c.lastRequestPath = keptPath();
        return c;
    }
    // A negative port stands for the node's own. Zero is not negative, so it is written as it is:
    // connectJson("Connect", 0) gives a request with port 0.
    QByteArray connectJson(const QString &action = "Connect", int port = -1) const
    {
        return QJsonDocument(QJsonObject{{"action", action},
                                         {"user", kUser},
                                         {"password", kPassword},
                                         {"address", m_node->address()},
                                         {"port", port < 0 ? int(m_node->port()) : port}})
            .toJson(QJsonDocument::Compact);
    }
    // The file is closed, and so flushed, when f leaves scope: the bytes are on disk before the
    // caller starts the service.
    void writeKept(const QByteArray &bytes, const QString &path) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(LastRequestTest, ARequestLeftByARunThatDiedConnectsWithoutACommand)
{
    writeKept(connectJson(), keptPath());
    LogCapture log;
    startService(keptConfig());
    // No Connect is sent here, so only the planted file can bring the connection up.
    ASSERT_TRUE(waitConnected(client())) << log.all().toStdString();
    EXPECT_TRUE(m_machine.userRequestConnect()->active());
    EXPECT_TRUE(log.contains("The last run ended while connected, connecting again"));
    // Resuming does not use the request up: a second death would find it again.
    EXPECT_TRUE(QFileInfo::exists(keptPath()));
}

TEST_F(LastRequestTest, ConnectKeepsTheRequestPrivatelyDisconnectRemovesItAStopKeepsIt)
{
    startService(keptConfig());
    EXPECT_FALSE(QFileInfo::exists(keptPath()));
    connectVpn(client());
    ASSERT_TRUE(waitConnected(client()));
    QFile kept(keptPath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QJsonObject doc = QJsonDocument::fromJson(kept.readAll()).object();
    EXPECT_EQ(doc.value("action").toString(), "Connect");
    EXPECT_EQ(doc.value("address").toString(), m_node->address());
    EXPECT_EQ(doc.value("port").toInt(), int(m_node->port()));
    EXPECT_EQ(doc.value("user").toString(), kUser);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(keptPath()).constData(), &st), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: read and write for
    // the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    client().send("connection", QJsonObject{{"action", "Disconnect"}});
    ASSERT_TRUE(client().waitState("stream", "false") && client().waitState("tunnel", "false"));
    EXPECT_FALSE(QFileInfo::exists(keptPath()));

    // The Disconnect removed the file, so a second Connect has to write it again before the stop
    // can be shown to keep it.
    connectVpn(client());
    ASSERT_TRUE(waitConnected(client()));
    EXPECT_TRUE(QFileInfo::exists(keptPath()));
    QSignalSpy stopped(m_service.get(), &XoqChainVpnService::stopped);
    m_service->stop();
    // wait() counts only a signal that comes while it runs, so stopped has to arrive through the
    // event loop after stop() returns.
    ASSERT_TRUE(stopped.wait(kWaitMs));
    // A stop is not the user's Disconnect: the next start resumes.
    EXPECT_TRUE(QFileInfo::exists(keptPath()));
}

TEST_F(LastRequestTest, AFileThatIsNotASoundConnectConnectsNowhere)
{
    const QString elsewhere = m_dir.filePath("elsewhere");
    // A sound request outside the kept path: the link row points to it, so nothing but the link
    // itself can be the reason for refusal.
    writeKept(connectJson(), elsewhere);
    struct Row {
        const char *what;
        std::function<void()> plant;
    };
    // Each plant runs only when the loop calls it. The 5000 spaces after the closing brace leave
    // the JSON valid, so that row differs from a sound request in size alone.
    const std::vector<Row> rows = {
        {"a Disconnect", [&] { writeKept(connectJson("Disconnect"), keptPath()); }},
        {"port 0", [&] { writeKept(connectJson("Connect", 0), keptPath()); }},
        {"not JSON", [&] { writeKept("Connect", keptPath()); }},
        {"too large", [&] { writeKept(connectJson() + QByteArray(5000, ' '), keptPath()); }},
        {"a link to a sound one", [&] { ASSERT_TRUE(QFile::link(elsewhere, keptPath())); }},
    };
    for (const Row &row : rows) {
        // The file of the row before must go first, as QFile::link does not replace an existing
        // one.
        QFile::remove(keptPath());
        row.plant();
        LogCapture log;
        startService(keptConfig());
        // The start logs the resume at once, and queues its connect.
        settleQueued();
        EXPECT_FALSE(log.contains("connecting again")) << row.what;
        EXPECT_TRUE(m_machine.userRequestDisconnect()->active()) << row.what;
        m_clients.clear();
        // The kept request is read at a start, so each row needs a new service.
        m_service.reset();
    }
}
