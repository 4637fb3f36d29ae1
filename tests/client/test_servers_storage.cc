// The servers file (codes, file contents, edits) and the pool of alternative servers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "message_capture.h"
#include "xoq_alternative_servers.h"
#include "xoq_servers_local_storage.h"

namespace {

// Checks the servers storage through a real file in a temporary data folder, and the alternative
// pool purely in memory. Storage tests plant bytes with writeFile() or edit through the storage
// object, then compare its return codes, its list and its JSON array with what fileArray() reads
// back. Constructing a storage already reads the file, so the data folder and any planted content
// must be in place first. The pool test needs no fixture, since it only adds servers and takes
// them out by location.
XoqServerInfo server(const char *address, quint16 port, const char *name = "S",
                     const char *address6 = "", XoqServerLocation location = 0)
{
    return XoqServerInfo{address, address6, port, name, location};
}

// googletest builds a new fixture object for each test, so no servers file carries over from one
// test to the next.
class ServersStorageTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    }
    // Runs before m_home is destroyed, so the variable does not outlive the folder it names.
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

    // Must give the folder the storage itself uses, or writeFile() would plant files that are not
    // read. With organization "Org" and application "App" it is Org/App under the temporary home;
    // without an organization just App.
    QString dataFolder() const
    {
        return m_home.filePath(QCoreApplication::organizationName().isEmpty()
                                   ? QCoreApplication::applicationName()
                                   : QCoreApplication::organizationName() + "/" +
                                         QCoreApplication::applicationName());
    }
    // Opening a file does not create its folder, hence mkpath(). WriteOnly truncates, so a loop
    // can plant one content after another, and the file is closed on return, before a storage
    // reads it.
    void writeFile(const QByteArray &bytes)
    {
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
        QFile file(dataFolder() + "/servers.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // EXPECT is used because ASSERT needs a function returning void. A missing file or a document
    // that is not an array comes back as an empty array, so callers check the size.
    QJsonArray fileArray() const
    {
        QFile file(dataFolder() + "/servers.json");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).array();
    }

    QTemporaryDir m_home;
};

TEST_F(ServersStorageTest, LoadCodesAndMessages)
{
    const struct {
        QByteArray content;
        int code;
        const char *message;
    } cases[] = {
        {"{\"Address\":\"a\"}", 3, "Erorr parse Serves list file to JSON false false"},
        {"[{\"Address\":", 3, "Erorr parse Serves list file to JSON true false"},
        {"", 2, "Serves list file is empty"},
        {"[]", 0, "Loaded 0 servers"},
        {R"([{"Address":"a","Name":"A","Port":1}])", 0, "Loaded 1 server"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content.constData());
        writeFile(c.content);
        MessageCapture log;
        XoqServersLocalStorage storage(nullptr, "servers.json");
        EXPECT_EQ(storage.load(), c.code);
        EXPECT_TRUE(log.contains(c.code ? QtWarningMsg : QtDebugMsg, c.message));
    }
}

TEST_F(ServersStorageTest, EditsKeepFileListAndArrayInStep)
{
    XoqServersLocalStorage storage(nullptr, "servers.json");
    QSignalSpy changed(&storage, &XoqServersLocalStorage::changed);
    ASSERT_FALSE(storage.filePath().isEmpty());

    EXPECT_EQ(storage.addServer(server("10.0.0.1", 443, "One", "", 4)), 0);
    EXPECT_EQ(storage.addServer(server("10.0.0.2", 443, "Two", "fe80::2")), 0);
    // Address and port decide what a duplicate is: the new name does not help, the code is 21 and
    // no changed signal is sent, which leaves the count at 2.
    EXPECT_EQ(storage.addServer(server("10.0.0.1", 443, "Same but renamed")), 21);
    EXPECT_EQ(changed.count(), 2);

    QJsonArray onDisk = fileArray();
    ASSERT_EQ(onDisk.size(), 2);
    EXPECT_EQ(onDisk[0].toObject().value("Location").toString(), "USA");
    QFile file(storage.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\n    {")) << "written in the indented layout";

    EXPECT_EQ(storage.removeServer("10.0.0.2", 443), 11) << "an IPv6 address must match too";
    EXPECT_EQ(storage.removeServer(server("10.0.0.2", 443, "x", "fe80::2")), 0);
    EXPECT_EQ(fileArray().size(), 1);

    XoqServersLocalStorage reloaded(nullptr, "servers.json");
    ASSERT_EQ(reloaded.servers().size(), 1);
    EXPECT_EQ(reloaded.servers()[0].name, "One");
}

TEST_F(ServersStorageTest, RemovingADuplicatedEntry)
{
    writeFile(R"([{"Address":"a","Name":"A","Port":1},{"Address":"a","Name":"B","Port":1},
                  {"Address":"c","Name":"C","Port":1}])");
    XoqServersLocalStorage storage(nullptr, "servers.json");
    // Loading keeps duplicates. Removing a:1 then takes both matching entries out of the array (3
    // to 1) but one record out of the list (3 to 2), and the file follows the array.
    ASSERT_EQ(storage.servers().size(), 3);
    EXPECT_EQ(storage.removeServer("a", 1), 0);
    EXPECT_EQ(storage.serversArray().size(), 1);
    EXPECT_EQ(storage.servers().size(), 2) << "only the first list record goes";
    EXPECT_EQ(fileArray().size(), 1);
}

TEST_F(ServersStorageTest, EditCodes)
{
    XoqServersLocalStorage storage(nullptr, "servers.json");
    ASSERT_EQ(storage.addServer(server("a", 1, "A")), 0);
    ASSERT_EQ(storage.addServer(server("b", 1, "B")), 0);

    // 31 means the old server is not there, 21 that the new one would collide with another entry.
    EXPECT_EQ(storage.editServer(server("zz", 1), server("c", 1)), 31);
    EXPECT_EQ(storage.editServer(server("a", 1), server("b", 1)), 21);
    EXPECT_TRUE(storage.contains(server("a", 1))) << "a refused edit keeps the old server";
    EXPECT_EQ(storage.editServer(server("a", 1), server("a", 2, "A2")), 0);
    EXPECT_FALSE(storage.contains(server("a", 1)));
    EXPECT_TRUE(storage.contains(server("a", 2)));
    EXPECT_EQ(fileArray().size(), 2);
}

TEST_F(ServersStorageTest, UnwritableFileReportsAndKeepsMemory)
{
    XoqServersLocalStorage storage(nullptr, "servers.json");
    ASSERT_EQ(storage.addServer(server("a", 1)), 0);
    ASSERT_TRUE(QFile::remove(storage.filePath()));
    // A folder cannot be opened for writing, whatever the user's rights. The file has to be
    // removed first, because mkdir() fails on an existing path.
    ASSERT_TRUE(QDir().mkdir(storage.filePath())) << "a folder in the file's place";
    EXPECT_EQ(storage.removeServer(server("a", 1)), 12);
    EXPECT_FALSE(storage.contains(server("a", 1)));
    EXPECT_EQ(storage.save(), 1);
}

TEST(AlternativeServers, TakingServersOut)
{
    XoqAlternativeServersContainer pool;
    // Four go in and two stay: the entry without address and port is dropped, and so is the second
    // "a", although its port differs.
    pool.addServers({server("", 0, "Auto"), server("a", 1, "A", "", 3),
                     server("a", 2, "dup address", "", 3), server("b", 1, "B", "", 4)});
    EXPECT_EQ(pool.size(), 2);
    EXPECT_TRUE(pool.contains(server("a", 99)));

    // No server has location 7, so an empty record with port 0 comes back and the pool is
    // untouched.
    const XoqServerInfo none = pool.takeServer(7);
    EXPECT_EQ(none.port, 0);
    EXPECT_EQ(pool.size(), 2);

    const XoqServerInfo german = pool.takeServer(3);
    EXPECT_EQ(german.address, "a");
    EXPECT_FALSE(pool.contains(german));

    // Location 0 matches whatever is left, here "b" of location 4.
    const XoqServerInfo any = pool.takeServer(0);
    EXPECT_EQ(any.address, "b");
    EXPECT_EQ(pool.size(), 0);
}

} // namespace
