// Every file the service writes, on a file system that is full: a write that cannot be done is
// a failure its caller sees, the file it was to replace stays whole, and the resolver is never
// changed on the strength of a backup that was never kept. Needs root for the file system.
#include "full_disk.h"
#include "service_fixture.h"
#include "temp_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "xoq_file_utils.h"
#include "xoq_last_request.h"
#include "xoq_node_seed.h"
#include "xoq_resolver_file_backend.h"
#include "xoq_resolver_resolvconf_backend.h"
#include "xoq_servers_local_storage.h"
#include "xoq_settings_store.h"

using namespace svctest;

namespace {

const char kUsers[] =
    "# the user's file\nsearch lan\nnameserver 192.0.2.53\noptions edns0 ndots:2\n";
const quint32 kTunDns = 0xC6130001;   // 198.19.0.1
const quint32 kOtherDns = 0xC6130101; // 198.19.1.1

QString q(const std::string &path)
{
    return QString::fromStdString(path);
}

void writeBytes(const std::string &path, const QByteArray &bytes)
{
    QFile f(q(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray bytesOf(const std::string &path)
{
    QFile f(q(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// What the folder holds besides the filler: no temporary file of a failed write may stay.
QStringList entries(const std::string &folder)
{
    return QDir(q(folder)).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

class FullDiskTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (!FullDisk::unavailable().empty()) {
            GTEST_SKIP() << FullDisk::unavailable();
        }
        ASSERT_TRUE(m_disk.mounted()) << "no tmpfs of the test's own";
    }
    FullDisk m_disk;
};

// The service's own state folder sits on the full disk; the resolver file there too, or on a
// disk with room to spare.
struct ResolverPlace {
    const char *name;
    bool fileOnFullDisk;
};
const ResolverPlace kPlaces[] = {{"file on the full disk", true}, {"file elsewhere", false}};

class FullDiskResolver : public FullDiskTest {
  protected:
    std::string confPath(const ResolverPlace &place) const
    {
        return place.fileOnFullDisk ? m_disk / "resolv.conf" : m_elsewhere / "resolv.conf";
    }
    XoqResolverFileBackend make(const ResolverPlace &place)
    {
        writeBytes(confPath(place), kUsers);
        return XoqResolverFileBackend(q(confPath(place)), q(m_disk / "state"));
    }
    TempDir m_elsewhere;
};

} // namespace

TEST_F(FullDiskTest, TheHelperLeavesTheOldFileAndNoTemporaryOne)
{
    const std::string path = m_disk / "kept";
    writeBytes(path, "the old bytes\n");
    ASSERT_TRUE(m_disk.fill());
    const std::string big(8192, 'x');
    errno = 0;
    EXPECT_NE(xoq_file_replace(path.c_str(), big.data(), big.size(), 0600), 0);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(bytesOf(path), "the old bytes\n");
    EXPECT_EQ(entries(m_disk.path()), QStringList{"kept"});
    m_disk.free();
    ASSERT_EQ(xoq_file_replace(path.c_str(), big.data(), big.size(), 0600), 0);
    EXPECT_EQ(bytesOf(path), QByteArray::fromStdString(big));
    EXPECT_EQ(entries(m_disk.path()), QStringList{"kept"});
}

TEST_F(FullDiskResolver, ABackupThatCannotBeKeptLeavesTheResolverAsItWas)
{
    for (const ResolverPlace &place : kPlaces) {
        SCOPED_TRACE(place.name);
        XoqResolverFileBackend r = make(place);
        ASSERT_TRUE(m_disk.fill());
        QString error;
        EXPECT_FALSE(r.setTunnelDns(0, "xoqtun0", {kTunDns}, &error));
        EXPECT_TRUE(error.contains("No space left")) << error.toStdString();
        EXPECT_EQ(bytesOf(confPath(place)), kUsers);
        EXPECT_FALSE(QFileInfo::exists(r.backupPath()));
        EXPECT_FALSE(QFileInfo::exists(r.writtenPath()));
        m_disk.free();
        ASSERT_TRUE(r.revert(&error)) << error.toStdString();
        EXPECT_EQ(bytesOf(confPath(place)), kUsers);
        // With room again the tunnel's servers go in and the user's file comes back.
        ASSERT_TRUE(r.setTunnelDns(0, "xoqtun0", {kTunDns}, &error)) << error.toStdString();
        EXPECT_NE(bytesOf(confPath(place)), kUsers);
        ASSERT_TRUE(r.revert(&error)) << error.toStdString();
        EXPECT_EQ(bytesOf(confPath(place)), kUsers);
    }
}

// The stream reconnects while the disk is full, to the same servers or to others: the file is
// the tunnel's or the user's at every moment, the service's own rewrite is never taken for
// someone else's, and the disconnect gives the user's file back byte for byte.
TEST_F(FullDiskResolver, AReconnectWhileFullGivesTheUsersFileBackAtTheDisconnect)
{
    for (const ResolverPlace &place : kPlaces) {
        for (const quint32 again : {kTunDns, kOtherDns}) {
            SCOPED_TRACE(std::string(place.name) + (again == kTunDns ? ", same" : ", other"));
            XoqResolverFileBackend r = make(place);
            QString error;
            ASSERT_TRUE(r.setTunnelDns(0, "xoqtun0", {kTunDns}, &error)) << error.toStdString();
            const QByteArray tunnels = bytesOf(confPath(place));
            ASSERT_TRUE(m_disk.fill());
            LogCapture log;
            const bool set = r.setTunnelDns(0, "xoqtun0", {again}, &error);
            EXPECT_EQ(set, again == kTunDns) << error.toStdString();
            if (!set) {
                EXPECT_EQ(bytesOf(confPath(place)), tunnels);
            }
            // Whatever the folder's watch makes of it has settled.
            letRunFor(500);
            EXPECT_FALSE(log.contains("was rewritten while connected")) << log.all().toStdString();
            m_disk.free();
            ASSERT_TRUE(r.revert(&error)) << error.toStdString();
            EXPECT_EQ(bytesOf(confPath(place)), kUsers);
        }
    }
}

// A user's file of more than a page, put back while the disk is still full: there is no room for
// a new file beside it, nor for its bytes in place of the tunnel's shorter ones, so it stays the
// tunnel's with everything kept for a later revert; never a cut or empty file.
TEST_F(FullDiskResolver, ADisconnectWhileFullKeepsWhatItCannotPutBack)
{
    QByteArray users = kUsers;
    while (users.size() < 6000) {
        users += "# a comment the user keeps in the file, and which makes it long\n";
    }
    const ResolverPlace place = kPlaces[0];
    XoqResolverFileBackend r(q(confPath(place)), q(m_disk / "state"));
    writeBytes(confPath(place), users);
    QString error;
    ASSERT_TRUE(r.setTunnelDns(0, "xoqtun0", {kTunDns}, &error)) << error.toStdString();
    const QByteArray tunnels = bytesOf(confPath(place));
    ASSERT_TRUE(m_disk.fill());
    EXPECT_FALSE(r.revert(&error));
    EXPECT_EQ(bytesOf(confPath(place)), tunnels);
    m_disk.free();
    ASSERT_TRUE(r.restoreLeftover(&error)) << error.toStdString();
    EXPECT_EQ(bytesOf(confPath(place)), users);
}

TEST_F(FullDiskTest, AResolvconfRecordThatCannotBeKeptRunsNothing)
{
    TempDir bin;
    const std::string ran = bin / "ran";
    const std::string program = bin.write("resolvconf", "#!/bin/sh\necho \"$@\" >>" + ran + "\n");
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    XoqResolverResolvconfBackend r(q(program), q(m_disk / "state"));
    ASSERT_TRUE(m_disk.fill());
    QString error;
    EXPECT_FALSE(r.setTunnelDns(0, "xoqtun0", {kTunDns}, &error));
    EXPECT_TRUE(error.contains("No space left")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(q(ran))) << bytesOf(ran).toStdString();
}

TEST_F(FullDiskTest, TheNodeKeysFilesStayWholeOrAreNotMade)
{
    const QByteArray cpu = "CPU ident:GenuineIntelFixture CPU @ 2.00GHz family 6 model 85";
    TempDir keys;
    std::unique_ptr<XoqCert> cert;
    ASSERT_EQ(XoqNodeKey::create(&cert, q(keys.path().string()), cpu, "PF2ZQ4XA  "),
              XoqNodeKey::Ok);
    ASSERT_TRUE(cert);
    const std::string pkey = m_disk / "pkey.key";
    writeBytes(pkey, "an older public key");
    ASSERT_TRUE(m_disk.fill());
    EXPECT_EQ(cert->exportPublicKey(q(pkey)), XoqCert::ExportShort);
    EXPECT_EQ(bytesOf(pkey), "an older public key");

    // The installation's secret: none is made rather than a cut one.
    uint8_t secret[XOQ_NODE_SECRET_SIZE];
    EXPECT_EQ(xoq_node_secret_get(secret, m_disk.path().c_str()), -2);
    EXPECT_EQ(entries(m_disk.path()), QStringList{"pkey.key"});
    m_disk.free();
    EXPECT_EQ(cert->exportPublicKey(q(pkey)), XoqCert::ExportOk);
    EXPECT_EQ(bytesOf(pkey), cert->publicKey());
}

TEST_F(FullDiskTest, TheServersListKeepsTheListItHad)
{
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(m_disk.path()));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_TRUE(folder.startsWith(q(m_disk.path()))) << folder.toStdString();
    XoqServersLocalStorage storage(nullptr, "servers.json");
    ASSERT_EQ(storage.addServer(XoqServerInfo{"192.0.2.10", "", 8079, "first", 0}),
              XoqServersLocalStorage::Ok);
    const std::string file = storage.filePath().toStdString();
    const QByteArray kept = bytesOf(file);
    ASSERT_TRUE(m_disk.fill());
    EXPECT_NE(storage.addServer(XoqServerInfo{"192.0.2.11", "", 8079, "second", 0}),
              XoqServersLocalStorage::Ok);
    EXPECT_EQ(bytesOf(file), kept);
    qunsetenv("XDG_DATA_HOME");
}

// The settings hold the installation's key, without which every stored value is lost: a write
// the disk has no room for leaves the file as it was.
TEST_F(FullDiskTest, TheSettingsStayAsTheyWereWhenTheyCannotBeWritten)
{
    const std::string path = m_disk / "settings/YaltoVPNService.conf";
    XoqSettingsStore store(q(path));
    store.saveSetting("server", "192.0.2.10");
    const QString key = store.installationKey();
    ASSERT_FALSE(key.isEmpty());
    const QByteArray before = bytesOf(path);
    ASSERT_TRUE(before.contains(key.toLatin1()));
    // Room for the toolkit's lock file, a page, and none for the settings themselves.
    ASSERT_TRUE(m_disk.fill(4096));
    LogCapture log;
    store.saveSetting("note", QString(100, 'x'));
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_TRUE(log.contains("The settings could not be written")) << log.all().toStdString();
    EXPECT_EQ(entries(m_disk / "settings"), QStringList{"YaltoVPNService.conf"});
    m_disk.free();
    store.saveSetting("note", "short");
    EXPECT_TRUE(bytesOf(path).contains("note=short"));
    EXPECT_TRUE(bytesOf(path).contains(key.toLatin1()));
}

namespace {

class FullDiskService : public ServiceTest {
  protected:
    void SetUp() override
    {
        if (!FullDisk::unavailable().empty()) {
            GTEST_SKIP() << FullDisk::unavailable();
        }
        ASSERT_TRUE(m_disk.mounted());
        ServiceTest::SetUp();
        startNode();
    }
    // The service keeps its request on the disk, which is full at the user's Connect.
    XoqServiceConfig connectWhileFull()
    {
        XoqServiceConfig config = shortConfig(m_node->port());
        config.lastRequestPath = q(m_kept);
        startService(config);
        EXPECT_TRUE(m_disk.fill());
        connectVpn(client());
        return config;
    }
    FullDisk m_disk;
    const std::string m_kept = m_disk / "last-request";
};

} // namespace

// The connection goes on, and the window says why a restart would not bring it back.
TEST_F(FullDiskService, AConnectThatCannotBeKeptTellsTheWindow)
{
    connectWhileFull();
    ASSERT_TRUE(client().waitFor([&] { return !client().results("connection").isEmpty(); }));
    const QJsonObject error = client().results("connection").first().value("error").toObject();
    EXPECT_EQ(error.value("message").toString(), XoqUserRequest::requestNotKeptText());
    EXPECT_TRUE(waitConnected(client()));
    EXPECT_FALSE(QFileInfo::exists(q(m_kept)));
    EXPECT_EQ(entries(m_disk.path()), QStringList());

    // Once there is room the next Connect is kept, and a full disk then leaves it whole.
    m_disk.free();
    const XoqLastRequest request(q(m_kept));
    ASSERT_TRUE(request.save({kUser, kPassword, m_node->address(), m_node->port()}));
    const QByteArray whole = bytesOf(m_kept);
    ASSERT_TRUE(m_disk.fill());
    EXPECT_FALSE(request.save({kUser, kPassword, "192.0.2.99", 1}));
    EXPECT_EQ(bytesOf(m_kept), whole);
}

// The disk had no room at the Connect and has some again before a restart (an upgrade): the stop
// stores the Connect after all, and the next start resumes it behind the guard, not in clear.
TEST_F(FullDiskService, AConnectNotKeptIsKeptAtTheStopOnceThereIsRoom)
{
    const XoqServiceConfig config = connectWhileFull();
    ASSERT_TRUE(waitConnected(client()));
    ASSERT_FALSE(QFileInfo::exists(q(m_kept)));
    m_disk.free();
    QSignalSpy stopped(m_service.get(), &XoqChainVpnService::stopped);
    m_service->stop();
    ASSERT_TRUE(stopped.wait(kWaitMs));
    XoqLastRequest::Connect request;
    ASSERT_TRUE(XoqLastRequest(q(m_kept)).load(&request));
    EXPECT_EQ(request.address, m_node->address());
    EXPECT_EQ(request.port, m_node->port());

    m_clients.clear();
    m_service.reset();
    LogCapture log;
    startService(config);
    EXPECT_TRUE(waitConnected(client())) << log.all().toStdString();
    EXPECT_TRUE(log.contains("The last run ended while connected, connecting again"));
}
