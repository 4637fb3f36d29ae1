// The settings store: values written and read back through a new store object, encrypted on
// disk (checked with OpenSSL as the independent decryptor), a private file, damaged values, and
// the built-in data with the control-server rotation.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "hang_bound.h"
#include "message_capture.h"
#include "xoq_data_local.h"
#include "xoq_servers_data.h"
#include "xoq_settings_store.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Decrypts an IAES value with OpenSSL: the key is the first 32 bytes of SHAKE256 over the key
// text, the IV the first 16 bytes of SHAKE128 over the empty seed, and the last byte of the
// plaintext counts the pad bytes.
const char kIaesDecrypt[] = R"(
import hashlib, subprocess, sys
text, cipher = sys.argv[1].encode(), bytes.fromhex(sys.argv[2])
key = hashlib.shake_256(text).digest(32).hex()
iv = hashlib.shake_128(b"").digest(16).hex()
plain = subprocess.run(["openssl", "enc", "-d", "-aes-256-cbc", "-nopad", "-K", key, "-iv", iv],
                       input=cipher, capture_output=True, check=True).stdout
print(plain[:-plain[-1]].hex())
)";

// Runs the script above in a separate Python process. Cipher and plaintext travel as hex, so that
// any byte survives the argument list and the output, and trimming removes just the line end. On
// failure the error text is returned in place of the plaintext, which makes the caller's
// comparison fail and print the cause.
QByteArray opensslDecrypt(const QString &keyText, const QByteArray &cipher)
{
    QProcess python;
    python.start(XOQ_PYTHON, {"-c", kIaesDecrypt, keyText, QString::fromLatin1(cipher.toHex())});
    // The wait fails if the process does not start or runs too long; a failed openssl raises an
    // exception in the script and so gives a non-zero exit code.
    if (!python.waitForFinished(hangBoundMs()) || python.exitCode() != 0) {
        return "python3 or openssl failed: " + python.readAllStandardError();
    }
    return QByteArray::fromHex(python.readAllStandardOutput().trimmed());
}

// Gives each test a temporary folder and a server list of its own, so nothing carries over between
// tests. Calling open() again builds a new object over the same file, which stands for a restart.
// Its default data path does not exist, so a test starts without built-in data unless it writes
// some.
class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString settingsPath() const { return m_dir.filePath("Sarnel/YaltoVPN.conf"); }
    std::unique_ptr<XoqDataLocal> open(const QString &dataXml = "/nonexistent/data.xml")
    {
        return std::make_unique<XoqDataLocal>(settingsPath(), dataXml, &m_servers);
    }
    // A second call replaces the earlier document, as opening for writing truncates the file. The
    // file is closed on return, before the path is used.
    QString writeDataXml(const QByteArray &xml)
    {
        const QString path = m_dir.filePath("data.xml");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
        return path;
    }

    QTemporaryDir m_dir;
    XoqServersData m_servers;
};

TEST_F(SettingsTest, FirstStartMakesTheInstallationKey)
{
    auto local = open();
    const QString key = local->store().installationKey();
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]{40}$").match(key).hasMatch()) << qPrintable(key);
    EXPECT_TRUE(local->login().isEmpty());
    EXPECT_TRUE(local->password().isEmpty());
    // The first object is destroyed before the next one opens the same file, so the key can only
    // come from disk.
    local.reset();
    EXPECT_EQ(open()->store().installationKey(), key) << "a second start reuses the key";
    EXPECT_EQ(XoqSettingsStore::buildText().size(), 43);
}

TEST_F(SettingsTest, CredentialsSurviveARestartEncrypted)
{
    auto local = open();
    QSignalSpy loginSignals(local.get(), &XoqDataLocal::loginChanged);
    local->setLogin("user@example.org");
    // Setting the same login again is no change and must not emit a second signal.
    local->setLogin("user@example.org");
    EXPECT_EQ(loginSignals.count(), 1);
    local->setPassword("p\u00e4ss w%rd");
    local->saveAuthorizationData();
    // Built while the object still exists, as the decryption below needs it. The text is the
    // 40-character installation key followed by the 43-character build text, 83 characters in all.
    const QString keyText = local->store().installationKey() + XoqSettingsStore::buildText();
    local.reset();

    auto restarted = open();
    EXPECT_EQ(restarted->login(), "user@example.org");
    EXPECT_EQ(restarted->password(), "p\u00e4ss w%rd");

    QFile raw(settingsPath());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray file = raw.readAll();
    EXPECT_FALSE(file.contains("user@example.org"));
    // This is the ASCII end of the password, so the search does not depend on how the letter
    // before it is encoded.
    EXPECT_FALSE(file.contains("w%rd"));

    // Reads the file with plain QSettings, past the store's own decryption, so that the raw cipher
    // bytes reach OpenSSL.
    QSettings plain(settingsPath(), QSettings::IniFormat);
    EXPECT_EQ(opensslDecrypt(keyText, plain.value("login").toByteArray()), "user@example.org");
    EXPECT_EQ(opensslDecrypt(keyText, plain.value("password").toByteArray()),
              QString("p\u00e4ss w%rd").toUtf8());
}

TEST_F(SettingsTest, FileAndFolderAreTheOwnersOnly)
{
    // Under a lax mask only the store's own modes make them private.
    for (const mode_t mask : {mode_t(077), mode_t(022)}) {
        SCOPED_TRACE(mask);
        // Removed so that each round creates the folder and file afresh under its own mask.
        QDir(m_dir.filePath("Sarnel")).removeRecursively();
        // The mask belongs to the whole process. It is put back before the first ASSERT, so a
        // failure cannot leave it changed for later tests.
        const mode_t saved = ::umask(mask);
        auto local = open();
        local->saveEncryptedSetting("email", QVariant("abc"));
        ::umask(saved);
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(settingsPath()).constData(), &st), 0);
        // Under mask 022 a file asked for with 0666 would end up as 0644 and a folder asked for
        // with 0777 as 0755, so 0600 and 0700 in that round show modes the store has set.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ASSERT_EQ(::stat(QFile::encodeName(m_dir.filePath("Sarnel")).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(local->getEncryptedSetting("email").toString(), "abc");
    }
}

TEST_F(SettingsTest, LinkPlantedAtTheFileNameIsNeverFollowed)
{
    const QByteArray target = QFile::encodeName(m_dir.filePath("target"));
    const QByteArray name = QFile::encodeName(settingsPath());
    // The link either waits at the name before the store first opens, or takes the place of the
    // file between opening and saving.
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "planted before the start" : "planted before a save");
        {
            // Rewritten in each round; the end of the block closes the file, so its content is on
            // disk before the link is made.
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("precious\n");
        }
        // Differs from the 0600 expected of the store's file, so a mode change that went through
        // the link would show.
        ASSERT_EQ(::chmod(target.constData(), 0644), 0);
        QDir(m_dir.filePath("Sarnel")).removeRecursively();
        std::unique_ptr<XoqDataLocal> local;
        if (atStart) {
            // The link needs an existing folder. In the other case open() has already made the
            // folder and a file, which has to be unlinked before the link can take its name.
            ASSERT_TRUE(QDir().mkpath(m_dir.filePath("Sarnel")));
        } else {
            local = open();
            ASSERT_EQ(::unlink(name.constData()), 0);
        }
        ASSERT_EQ(::symlink(target.constData(), name.constData()), 0);
        if (atStart) {
            local = open();
        }
        local->store().saveSetting("planted", 7);
        local.reset();

        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "precious\n");
        struct stat st;
        ASSERT_EQ(::stat(target.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u) << "the mode is set on the store's own file only";
        // lstat looks at the name itself and not at what a link points to, so a regular file here
        // means that the link has been replaced.
        ASSERT_EQ(::lstat(name.constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(QSettings(settingsPath(), QSettings::IniFormat).value("planted").toInt(), 7);
    }
}

TEST_F(SettingsTest, DamagedValuesReadAsEmpty)
{
    // The temporary object is gone at the end of this statement, before the block below edits the
    // same file.
    open()->saveEncryptedSetting("message", QVariant("intact"));
    {
        QSettings plain(settingsPath(), QSettings::IniFormat);
        // Five bytes are less than one 16-byte AES block, so this cannot be a whole ciphertext.
        // The next two lines store a list where bytes are expected, and an empty value.
        plain.setValue("email", QByteArray("\x01\x02\x03\x04\x05", 5));
        plain.setValue("lastSentNumber", QStringList{"a", "b"});
        plain.setValue("login", QByteArray());
    }
    auto local = open();
    EXPECT_EQ(local->getEncryptedSetting("email").toString(), "");
    EXPECT_EQ(local->getEncryptedSetting("lastSentNumber").toString(), "");
    EXPECT_EQ(local->getEncryptedSetting("never written").toString(), "");
    EXPECT_EQ(local->login(), "");
    // Damage stays with the value it hit; the others in the same file still decrypt.
    EXPECT_EQ(local->getEncryptedSetting("message").toString(), "intact");

    // For a missing name the load returns false and leaves the caller's buffer as it was, so a
    // default set beforehand survives.
    QByteArray out = "unchanged";
    EXPECT_FALSE(local->loadEncryptedSetting("never written", out));
    EXPECT_EQ(out, "unchanged");

    // The replacement has the length and letters of a real key, and the next start takes it over
    // instead of making a new one.
    local->store().saveSetting("key", QString(40, 'Z'));
    local.reset();
    auto rekeyed = open();
    EXPECT_EQ(rekeyed->store().installationKey(), QString(40, 'Z'));
    // Only inequality is checked here, since decrypting with a wrong key does not promise any
    // particular result.
    EXPECT_NE(rekeyed->getEncryptedSetting("message").toString(), "intact")
        << "another key cannot read the value";
}

TEST_F(SettingsTest, NumbersInTheStreamForm)
{
    auto local = open();
    // A number is stored as a four-byte big-endian length followed by its decimal digits as text.
    // So 7 gives length 1 and the byte 37, and -12 gives length 3, with the minus sign counted.
    // The largest qint32 has ten digits, hence the length 0a.
    const struct {
        qint32 value;
        QByteArray stored;
    } cases[] = {
        {7, QByteArray::fromHex("0000000137")},
        {-12, QByteArray::fromHex("000000032d3132")},
        {2147483647, QByteArray::fromHex("0000000a32313437343833363437")},
    };
    for (const auto &c : cases) {
        local->saveValueSetting("language", c.value);
        QByteArray raw;
        // Decrypts without converting, so the stored form itself can be compared before the typed
        // load reads it back.
        ASSERT_TRUE(local->loadEncryptedSetting("language", raw));
        EXPECT_EQ(raw.toHex(), c.stored.toHex());
        // No case uses 0, so a load that left the variable untouched would be noticed.
        qint32 back = 0;
        ASSERT_TRUE(local->loadValueSetting("language", back));
        EXPECT_EQ(back, c.value);
    }
    // A well-formed value of two bytes that are not digits: the load still reports success, but
    // the number becomes 0 and the earlier 5 is overwritten.
    local->saveEncryptedSetting("SysLanguage", QByteArray::fromHex("000000026869"));
    qint32 notNumber = 5;
    ASSERT_TRUE(local->loadValueSetting("SysLanguage", notNumber));
    EXPECT_EQ(notNumber, 0);
}

TEST_F(SettingsTest, BuiltInData)
{
    // Holds one complete server, one whose port is not a number, and tags the reader does not
    // know.
    const QString path = writeDataXml(R"(<?xml version="1.0"?>
<data>
  <cdb>10.1.0.1</cdb><cdb>10.1.0.2</cdb>
  <network-default>0x0000000007654321</network-default>
  <title>YaltoVPN</title><url_site>example.org</url_site>
  <sign_up>https://example.org/sign-up</sign_up>
  <servers>
    <server><name>Germany.Frankfurt</name><address>10.2.0.1</address><port>8080</port>
            <location>GERMANY</location><extra>x</extra></server>
    <server><name>Broken</name><address>10.2.0.2</address><port>80a</port></server>
    <gateway/>
  </servers>
</data>)");
    // Installed before open(), because the document is read and its warnings logged while the
    // object is being built.
    MessageCapture log;
    auto local = open(path);
    EXPECT_EQ(local->cdbServers, (QStringList{"10.1.0.1", "10.1.0.2"}));
    EXPECT_EQ(local->networkDefault, "0x0000000007654321");
    EXPECT_EQ(local->title, "YaltoVPN");
    EXPECT_EQ(local->urlSite, "example.org");
    ASSERT_EQ(m_servers.serverCount(), 1) << "a server whose port is no number is left out";
    EXPECT_EQ(m_servers.currentServer()->port, 8080);
    // The location text GERMANY is turned into the number 3.
    EXPECT_EQ(m_servers.currentServer()->location, 3);
    // An unknown tag is logged and passed over without ending the read, as the servers that follow
    // it are still found.
    EXPECT_TRUE(log.contains(QtDebugMsg, "[DL] Inside tag 'data' unknown tag  \"sign_up\""));
    EXPECT_TRUE(log.contains(QtWarningMsg, "[DL] Inside tag 'server': Unknown tag  \"extra\""));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Can't cast port to int from XML file"));

    // Well-formed XML with a cdb entry, but under another root element.
    const QString other = writeDataXml("<config><cdb>10.9.9.9</cdb></config>");
    EXPECT_TRUE(open(other)->cdbServers.isEmpty()) << "a document not rooted in data has none";
    MessageCapture missing;
    open();
    EXPECT_TRUE(missing.contains(QtWarningMsg, "Can't open data.xml from built in resource"));
}

TEST_F(SettingsTest, ControlServerRotation)
{
    auto local = open();
    local->cdbServers = QStringList{"A", "B", "C"};
    // Each rotation moves the first server to the end and counts in cdbIndex. With three servers,
    // two moves bring B and then C to the front. The third call finds every server tried, leaves
    // the list alone and sets the index to -1.
    local->rotateCDBList();
    EXPECT_EQ(local->cdbServers, (QStringList{"B", "C", "A"}));
    EXPECT_EQ(local->cdbIndex, 1);
    local->rotateCDBList();
    EXPECT_EQ(local->cdbServers, (QStringList{"C", "A", "B"}));
    EXPECT_EQ(local->cdbIndex, 2);
    local->rotateCDBList();
    EXPECT_EQ(local->cdbServers, (QStringList{"C", "A", "B"}));
    EXPECT_EQ(local->cdbIndex, -1);

    for (const QStringList &list : {QStringList{"only"}, QStringList{}}) {
        local->cdbServers = list;
        // Set back to 0 because the rotation above ended at -1. A list of one or none has no other
        // server to turn to, so the first call already gives -1.
        local->cdbIndex = 0;
        local->rotateCDBList();
        EXPECT_EQ(local->cdbIndex, -1);
    }
}

TEST(LocationPicture, TableAndDefault)
{
    EXPECT_EQ(XoqDataLocal::locationPicture(10), ":/country/DE.png");
    MessageCapture log;
    // A number without a picture gets the default flag and a warning instead of an empty path.
    EXPECT_EQ(XoqDataLocal::locationPicture(42), ":/country/Flag_gf.png");
    EXPECT_TRUE(log.contains(QtWarningMsg, "Not found picture for current location"));
}

} // namespace

namespace {

// The service started through sudo or pkexec keeps the invoking user's home and names in its
// environment; none of them may draw the stored login into that user's folders.
TEST(ServiceSettings, LiveInTheDataFolderWhateverTheEnvironmentSays)
{
    // The first folder stands for the data root, the second for the user's home, which must still
    // be empty at the end.
    QTemporaryDir root;
    QTemporaryDir home;
    for (const char *name : {"HOME", "XDG_CONFIG_HOME"}) {
        qputenv(name, home.path().toUtf8());
    }
    qputenv("SUDO_USER", "nobody");
    qputenv("SUDO_UID", "65534");
    qputenv("PKEXEC_UID", "65534");

    // A data root that does not exist gives an empty path, not one somewhere else.
    qputenv("XOQ_DATA_ROOT", root.filePath("missing").toUtf8());
    EXPECT_TRUE(XoqSettingsStore::serviceFilePath().isEmpty());

    qputenv("XOQ_DATA_ROOT", root.path().toUtf8());
    const QString path = XoqSettingsStore::serviceFilePath();
    EXPECT_EQ(path, root.path() + "/YaltoVPN/settings/YaltoVPNService.conf");
    {
        // Mask 022 would leave a new file readable by others, so the 0600 checked below cannot
        // come from the mask. The block also ends the store's life before the modes are read.
        const mode_t saved = ::umask(022);
        XoqSettingsStore store(path);
        store.saveEncryptedSetting("login", QVariant("user@example.org"));
        ::umask(saved);
    }
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(root.filePath("YaltoVPN/settings")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The data folder itself stays open to the users, whose logs live below it.
    ASSERT_EQ(::stat(QFile::encodeName(root.filePath("YaltoVPN")).constData(), &st), 0);
    // 0755 is what mask 022 leaves of 0777; only the settings folder below it is narrowed to 0700.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    // HOME and XDG_CONFIG_HOME both point here, so this is checked last, after the store has been
    // opened, written and closed.
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

} // namespace
