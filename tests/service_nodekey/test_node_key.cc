// The node key as the service makes it at start: derived from the machine text and the
// installation's secret, its public key kept in "pkey.key" and taken back only when it is this
// key's own; and the certificate and key wrappers beneath it.
#include "xoq_node_key.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../commands/log_capture.h"
#include "random_sources.h"
#include "temp_dir.h"
#include "xoq_node_seed.h"
#include "xoq_win32.h"

namespace {

// Both texts stay fixed, so two starts in one folder derive the same key and only the folder's
// secret can tell two installations apart.
const QByteArray kCpu = "CPU ident:GenuineIntelFixture CPU @ 2.00GHz family 6 model 85 stepping 7";
const QByteArray kBoard = "PF2ZQ4XA  ";

QString folderOf(const TempDir &dir)
{
    return QString::fromStdString(dir.path().string());
}

// Stands for one start of the service in the folder: whatever secret and pkey.key an earlier call
// left there are found again. The result code goes out only when the caller passes rc; on failure
// the returned pointer is null.
std::unique_ptr<XoqCert> start(const TempDir &dir, int *rc = nullptr, const QByteArray &cpu = kCpu)
{
    std::unique_ptr<XoqCert> cert;
    const int result = XoqNodeKey::create(&cert, folderOf(dir), cpu, kBoard);
    if (rc) {
        *rc = result;
    }
    return cert;
}

// The marker keeps a file that cannot be opened distinct from an empty one, which gives an empty
// array, so a missing pkey.key never passes for a key in a comparison.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

QString pkeyPath(const TempDir &dir)
{
    return XoqNodeKey::publicKeyPath(folderOf(dir));
}

} // namespace

TEST(NodeKey, FirstStartWritesThePublicKeyAndTheNextImportsIt)
{
    TempDir dir;
    LogCapture log;
    int rc = -99;
    std::unique_ptr<XoqCert> first = start(dir, &rc);
    ASSERT_EQ(rc, XoqNodeKey::Ok);
    ASSERT_TRUE(first);
    EXPECT_STREQ(first->cert()->name, "private");
    EXPECT_EQ(first->key()->type, XOQ_ENC_KEY_TYPE_SIG_DILITHIUM);
    // A fresh folder has no pkey.key to read, which is return code 1; the tests below get 2 for
    // content that is no key and 3 for another key's.
    EXPECT_TRUE(log.contains(QtInfoMsg, "No pkey imported, ret code  1"));
    EXPECT_FALSE(log.contains("Pkey couldn't be exported"));
    ASSERT_FALSE(first->publicKey().isEmpty());
    EXPECT_EQ(fileBytes(pkeyPath(dir)), first->publicKey());
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(pkeyPath(dir)).constData(), &st), 0);
    // The mask drops the file type but keeps the set-id and sticky bits, so exactly 0644 passes:
    // the owner writes, everybody reads.
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    // Without this the first start's "No pkey imported" would still be in the log and fail the
    // last check.
    log.clear();
    std::unique_ptr<XoqCert> second = start(dir, &rc);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->publicKey(), first->publicKey());
    EXPECT_TRUE(log.contains(QtInfoMsg, "Pkey imported"));
    EXPECT_FALSE(log.contains("No pkey imported"));
}

TEST(NodeKey, SameHardwareInTwoInstallationsGivesTwoKeys)
{
    TempDir a, b;
    const std::unique_ptr<XoqCert> keyA = start(a), keyB = start(b);
    ASSERT_TRUE(keyA && keyB);
    EXPECT_NE(keyA->publicKey(), keyB->publicKey());
    EXPECT_NE(fileBytes(pkeyPath(a)), fileBytes(pkeyPath(b)));

    // The hardware still counts: another processor beside the same secret is another key.
    const std::unique_ptr<XoqCert> otherCpu = start(a, nullptr, kCpu + "x");
    ASSERT_TRUE(otherCpu);
    // The file in the first folder may have been rewritten by the start with the other processor,
    // so the comparison uses the key that keyA holds in memory.
    EXPECT_NE(otherCpu->publicKey(), keyA->publicKey());
}

TEST(NodeKey, ForeignStoredKeyIsNeverAnnounced)
{
    TempDir own, foreign;
    const std::unique_ptr<XoqCert> ownKey = start(own);
    const std::unique_ptr<XoqCert> foreignKey = start(foreign);
    ASSERT_TRUE(ownKey && foreignKey);
    const QByteArray ownPub = ownKey->publicKey();

    // Read directly: a valid key of the right type, but not this one.
    EXPECT_EQ(ownKey->importPublicKey(pkeyPath(foreign)), XoqCert::ImportMismatch);
    // A refused import must leave the key as it was; taking over the foreign public half would
    // announce a key whose signatures this node cannot make.
    EXPECT_EQ(ownKey->publicKey(), ownPub);

    // At start: the stored foreign key is replaced by the node's own.
    ASSERT_TRUE(QFile::remove(pkeyPath(own)));
    // QFile::copy does not overwrite an existing file, so the own key has to be removed first.
    ASSERT_TRUE(QFile::copy(pkeyPath(foreign), pkeyPath(own)));
    LogCapture log;
    const std::unique_ptr<XoqCert> again = start(own);
    ASSERT_TRUE(again);
    // Code 3 shows that the file was read as a valid key and refused only for belonging to
    // another, not for being absent or damaged.
    EXPECT_TRUE(log.contains(QtInfoMsg, "No pkey imported, ret code  3"));
    EXPECT_EQ(again->publicKey(), ownPub);
    EXPECT_EQ(fileBytes(pkeyPath(own)), ownPub);

    // What the login announces is what verifies the node's signatures.
    const QByteArray announced =
        QByteArray::fromBase64(again->publicKeyText().toLatin1(), QByteArray::Base64UrlEncoding);
    EXPECT_EQ(announced, ownPub);
    const QByteArray receipt("receipt to sign");
    xoq_sign_t *sign =
        xoq_sign_create(again->key(), receipt.constData(), size_t(receipt.size()), 0);
    ASSERT_NE(sign, nullptr);
    size_t pkeySize = 0;
    const uint8_t *pkey = xoq_sign_get_pkey(sign, &pkeySize);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(pkey), int(pkeySize)), announced);
    EXPECT_EQ(xoq_sign_verify(sign, receipt.constData(), size_t(receipt.size())), 1);
    // The altered text has the same length and differs only in its last letter, so it is the
    // content that fails the check and not the size.
    EXPECT_EQ(xoq_sign_verify(sign, "receipt to sigN", size_t(receipt.size())), 0);
    EXPECT_TRUE(again->compareWithSign(sign));
    EXPECT_FALSE(foreignKey->compareWithSign(sign));
    // The signature is a plain C allocation that the caller releases. Since the ASSERT on the
    // pointer only EXPECTs follow, so a failed check still reaches this line.
    free(sign);
}

TEST(NodeKey, UnreadableStoredKeyIsRewritten)
{
    TempDir dir;
    const std::unique_ptr<XoqCert> key = start(dir);
    ASSERT_TRUE(key);
    const QByteArray pub = key->publicKey();
    struct Case {
        const char *name;
        QByteArray content;
    };
    // The last two cases are built from the real key, one too short and one with a byte left over,
    // so a stored key has to match its expected length exactly.
    const Case cases[] = {
        {"zero bytes", QByteArray()},
        {"garbage", QByteArray(100, 'g')},
        {"cut in half", pub.left(pub.size() / 2)},
        {"one byte more", pub + 'x'},
    };
    for (const Case &c : cases) {
        // Each round damages the file anew, because the start in the round before has put the
        // right key back.
        dir.write("pkey.key", c.content.toStdString());
        EXPECT_EQ(key->importPublicKey(pkeyPath(dir)), XoqCert::ImportNotAKey) << c.name;
        LogCapture log;
        ASSERT_TRUE(start(dir)) << c.name;
        EXPECT_TRUE(log.contains(QtInfoMsg, "No pkey imported, ret code  2")) << c.name;
        // The secret in the folder is untouched, so the key derived again is the same one and the
        // file returns to the very same bytes.
        EXPECT_EQ(fileBytes(pkeyPath(dir)), pub) << c.name;
    }
}

TEST(NodeKey, RandomFailureFailsTheStart)
{
    TempDir dir;
    xoq_test::FailingSource failing(0);
    int rc = 0;
    EXPECT_FALSE(start(dir, &rc));
    EXPECT_EQ(rc, XoqNodeKey::SecretRandomFailed);
    // A start that fails for want of random bytes leaves nothing behind, neither a partial secret
    // nor a public key that a later start would find.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(NodeKey, MissingDataFolderFailsTheStart)
{
    std::unique_ptr<XoqCert> cert;
    EXPECT_EQ(XoqNodeKey::create(&cert, QStringLiteral("/nonexistent-root/YaltoVPN"), kCpu, kBoard),
              XoqNodeKey::SecretStorageFailed);
    // The pointer is passed in empty and must still be empty after the error, so a caller cannot
    // go on with a half-made key.
    EXPECT_FALSE(cert);
}

TEST(NodeKey, DataFolderIsTheProgramFolderUnderTheDataRoot)
{
    const char *root = xoq_win32_common_documents();
    if (!root) {
        GTEST_SKIP() << "no data root here";
    }
    // The root is a path in the file system's own encoding, hence decodeName before it is joined
    // with the program's folder.
    EXPECT_EQ(XoqNodeKey::dataFolder(), QFile::decodeName(root) + "/YaltoVPN");
    EXPECT_EQ(XoqNodeKey::publicKeyPath("/var/lib/YaltoVPN"), "/var/lib/YaltoVPN/pkey.key");
}

TEST(CertWrapper, PublicKeyFileErrors)
{
    TempDir dir;
    const std::unique_ptr<XoqCert> key = start(dir);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->exportPublicKey("/nonexistent-folder/pkey.key"), XoqCert::ExportCannotOpen);
    EXPECT_EQ(key->importPublicKey("/nonexistent-folder/pkey.key"), XoqCert::ImportCannotOpen);

    XoqCert keyless(xoq_cert_new("keyless"));
    LogCapture log;
    EXPECT_EQ(keyless.exportPublicKey(QString::fromStdString(dir / "none.key")),
              XoqCert::ExportNoKey);
    // The missing key has to be noticed before the file is opened for writing, or an empty file
    // would stay behind.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir / "none.key")));
    EXPECT_EQ(keyless.publicKeyText(), QString());
    // Checked before publicKeyHash is called, so the warning comes from one of the calls above.
    EXPECT_TRUE(log.contains(QtWarningMsg, "Empty hash!"));
    EXPECT_EQ(keyless.publicKeyHash(), QString());
}

TEST(CertWrapper, TextAndHashOfThePublicKey)
{
    TempDir dir;
    const std::unique_ptr<XoqCert> key = start(dir);
    ASSERT_TRUE(key);
    const QByteArray pub = key->publicKey();
    // Qt's own base64 and SHA3-256 are the references.
    EXPECT_EQ(key->publicKeyText(),
              QString::fromLatin1(pub.toBase64(QByteArray::Base64UrlEncoding)));
    // Only the digits are turned to upper case, the x of the prefix stays small: 32 hash bytes
    // give 64 digits, 66 characters in all.
    EXPECT_EQ(key->publicKeyHash(),
              "0x" + QString::fromLatin1(
                         QCryptographicHash::hash(pub, QCryptographicHash::Sha3_256).toHex())
                         .toUpper());
}

TEST(CertWrapper, SavedCertificateLoadsBack)
{
    TempDir dir;
    const std::unique_ptr<XoqCert> key = start(dir);
    ASSERT_TRUE(key);
    const QString path = QString::fromStdString(dir / "private.xcert");
    ASSERT_TRUE(key->save(path));
    const std::unique_ptr<XoqCert> loaded = XoqCert::load(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->publicKey(), key->publicKey());
    const std::unique_ptr<XoqCert> fromImage = XoqCert::fromBytes(fileBytes(path));
    ASSERT_TRUE(fromImage);
    EXPECT_EQ(fromImage->publicKey(), key->publicKey());

    EXPECT_FALSE(key->save(QString()));
    EXPECT_FALSE(XoqCert::load(QString()));
    EXPECT_FALSE(XoqCert::fromBytes(QByteArray()));
    // Capturing starts after the empty inputs, so the messages checked below come from the calls
    // that follow.
    LogCapture log;
    EXPECT_FALSE(XoqCert::fromBytes(QByteArray(64, 'z')));
    EXPECT_TRUE(log.contains(QtCriticalMsg, "Can't load cert from byte array (size "));
    EXPECT_FALSE(XoqCert::load(QString::fromStdString(dir / "missing.xcert")));
    EXPECT_TRUE(log.contains(QtCriticalMsg, "Can't load cert "));
}

TEST(SignType, IndexesAndKeyTypesMapBothWays)
{
    // The valid indexes are 0 to 3 and do not follow the order of the key types: 2 gives 20 and 3
    // gives 19. The neighbours -1 and 4 give 0, the answer for no type.
    const std::pair<int, int32_t> toKeyType[] = {
        {-1, 0}, {0, 21}, {1, 22}, {2, 20}, {3, 19}, {4, 0},
    };
    for (const auto &[index, type] : toKeyType) {
        EXPECT_EQ(xoqSignTypeToKeyType(index), type) << index;
    }
    // The same pairs backwards, with 18 and 23 just outside the range; -1 is the answer for an
    // unknown type, 0 included.
    const std::pair<int32_t, int> toIndex[] = {
        {0, -1}, {18, -1}, {19, 3}, {20, 2}, {21, 0}, {22, 1}, {23, -1},
    };
    for (const auto &[type, index] : toIndex) {
        EXPECT_EQ(xoqSignTypeFromKeyType(type), index) << type;
    }
}

TEST(SignKey, RandomKeySignsAndNamesItsType)
{
    const std::unique_ptr<XoqSignKey> key = XoqSignKey::generate(int(XoqSignType::Dilithium));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->typeIndex(), int(XoqSignType::Dilithium));
    const QByteArray data("data to sign");
    const QByteArray sign = key->sign(data);
    // The size is checked before the bytes are cast to a signature, since verifying reads lengths
    // from the data itself and could otherwise run past the buffer.
    ASSERT_EQ(xoq_sign_check_size(sign.constData(), size_t(sign.size())), 0);
    EXPECT_EQ(xoq_sign_verify(reinterpret_cast<const xoq_sign_t *>(sign.constData()),
                              data.constData(), size_t(data.size())),
              1);
    const std::unique_ptr<XoqSignKey> other = XoqSignKey::generate(int(XoqSignType::Dilithium));
    ASSERT_TRUE(other);
    EXPECT_NE(other->sign(data), sign);

    EXPECT_FALSE(XoqSignKey::fromSerialized(QByteArray(100, 'k')));
}
