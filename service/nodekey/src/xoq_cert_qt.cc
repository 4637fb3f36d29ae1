/*
 * Wraps the C certificate and key objects in owning C++ classes and turns their results into Qt
 * types, null pointers or small result codes. Factories build the platform object first and wrap
 * it only when that worked, so a failure comes back as null. Text, hash, export and the import
 * check all start from the same serialised form of the public key, which makes their results
 * comparable. Import works on a scratch key first and touches the certificate's own key only after
 * the two public halves have been found equal.
 */
#include "xoq_cert_qt.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <cstdlib>

#include "xoq_cert_file.h"
#include "xoq_enc_base64.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_file_utils.h"
#include "xoq_hash.h"

namespace {

// The serialised public key of a key; empty when it has none.
QByteArray serializedPublicKey(const xoq_enc_key_t *key)
{
    if (!key || !key->pub) {
        return {};
    }
    size_t size = 0;
    void *bytes = xoq_enc_key_serialize_pub_key(key, &size);
    // QByteArray copies the bytes, so the serialiser's buffer can be freed right after. A null
    // buffer is given length 0, which yields an empty array whatever size holds.
    QByteArray out(static_cast<const char *>(bytes), bytes ? int(size) : 0);
    free(bytes);
    return out;
}

// Public key files are small; anything far larger is not one and is not read whole.
constexpr qint64 kPublicKeyFileMax = 1 << 20;

} // namespace

XoqCert::XoqCert(xoq_cert_t *cert) : m_cert(cert) {}

XoqCert::~XoqCert()
{
    // The key goes with the certificate, so pointers handed out by cert() and key() must not be
    // used after this.
    xoq_cert_delete(m_cert);
}

std::unique_ptr<XoqCert> XoqCert::generate(const QString &name, const QByteArray &seed, int index)
{
    (void)xoq_enc_init();
    // The seed is passed with its length, so zero bytes inside it count. The temporary made from
    // the name lives until the call returns.
    xoq_cert_t *cert =
        xoq_cert_generate_mem_with_seed(name.toLocal8Bit().constData(), xoqSignTypeToKeyType(index),
                                        seed.constData(), size_t(seed.size()));
    return cert ? std::make_unique<XoqCert>(cert) : nullptr;
}

std::unique_ptr<XoqCert> XoqCert::generate(const QString &name, int index)
{
    (void)xoq_enc_init();
    xoq_cert_t *cert =
        xoq_cert_generate_mem(name.toLocal8Bit().constData(), xoqSignTypeToKeyType(index));
    return cert ? std::make_unique<XoqCert>(cert) : nullptr;
}

std::unique_ptr<XoqCert> XoqCert::fromBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        return nullptr;
    }
    xoq_cert_t *cert = xoq_cert_mem_load(bytes.constData(), size_t(bytes.size()));
    if (!cert) {
        qCritical() << "Can't load cert from byte array (size " << bytes.size() << " )";
        return nullptr;
    }
    return std::make_unique<XoqCert>(cert);
}

std::unique_ptr<XoqCert> XoqCert::load(const QString &path)
{
    if (path.isEmpty()) {
        return nullptr;
    }
    xoq_cert_t *cert = xoq_cert_file_load(QFile::encodeName(path).constData());
    if (!cert) {
        qCritical() << "Can't load cert " << path;
        return nullptr;
    }
    return std::make_unique<XoqCert>(cert);
}

bool XoqCert::save(const QString &path) const
{
    return !path.isEmpty() && xoq_cert_file_save(m_cert, QFile::encodeName(path).constData()) == 0;
}

xoq_enc_key_t *XoqCert::key() const
{
    // Borrowed from the certificate: callers must not delete it.
    return m_cert ? m_cert->enc_key : nullptr;
}

QByteArray XoqCert::publicKey() const
{
    return serializedPublicKey(key());
}

QString XoqCert::publicKeyText() const
{
    const QByteArray pub = publicKey();
    if (pub.isEmpty()) {
        qWarning() << "Empty hash!";
        return {};
    }
    QByteArray text(int(XOQ_ENC_BASE64_SIZE(size_t(pub.size()))), '\0');
    // The encoder's returned count sets the final length, so unused zero bytes of the buffer never
    // end up in the text.
    const size_t n = xoq_enc_base64_encode(pub.constData(), size_t(pub.size()), text.data(),
                                           XOQ_ENC_DATA_BASE64_URL);
    text.truncate(int(n));
    return QString::fromLatin1(text);
}

QString XoqCert::publicKeyHash() const
{
    // The key object holds its public half as a structure with pointers, so the digest is taken
    // over the serialised form, which is the same on every run.
    const QByteArray pub = publicKey();
    xoq_hash_fast_t hash;
    if (pub.isEmpty() || !xoq_hash_fast(pub.constData(), size_t(pub.size()), hash.raw)) {
        return {};
    }
    // Only the digits are upper-cased, not the prefix: bytes 0a ff give "0x0AFF".
    return QStringLiteral("0x") +
           QString::fromLatin1(
               QByteArray(reinterpret_cast<const char *>(hash.raw), sizeof hash.raw).toHex())
               .toUpper();
}

bool XoqCert::compareWithSign(const xoq_sign_t *sign) const
{
    return xoq_cert_compare_with_sign(m_cert, sign) == 0;
}

int XoqCert::exportPublicKey(const QString &path) const
{
    const QByteArray pub = publicKey();
    if (pub.isEmpty()) {
        return ExportNoKey;
    }
    // Written whole and on the disk or not at all, so neither a crash nor a full disk leaves a
    // cut key behind. A public key: readable by everyone, written by the service only.
    if (xoq_file_replace(QFile::encodeName(path).constData(), pub.constData(), size_t(pub.size()),
                         0644) != 0) {
        // errno must be read before any other call can change it. ENOSPC gives ExportShort (-1),
        // while EACCES, for example, gives ExportCannotOpen (1).
        return errno == ENOSPC || errno == EDQUOT || errno == EIO ? ExportShort : ExportCannotOpen;
    }
    return ExportOk;
}

int XoqCert::importPublicKey(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return ImportCannotOpen;
    }
    // One byte more than the limit is asked for, to tell a file that fits from one that was cut:
    // 1048576 bytes pass, while a larger file yields 1048577 and is refused below.
    const QByteArray bytes = file.read(kPublicKeyFileMax + 1);
    xoq_enc_key_t *own = key();
    if (!own || bytes.size() > kPublicKeyFileMax) {
        return ImportNotAKey;
    }
    xoq_enc_key_t *read = xoq_enc_key_new(own->type);
    const bool isKey =
        read && xoq_enc_key_deserialize_pub_key(read, bytes.constData(), size_t(bytes.size())) == 0;
    // Serialised again instead of comparing the file's raw bytes, so both sides of the comparison
    // come from the same serialiser.
    const QByteArray readPub = isKey ? serializedPublicKey(read) : QByteArray();
    xoq_enc_key_delete(read);
    if (!isKey) {
        return ImportNotAKey;
    }
    if (readPub != publicKey()) {
        qWarning() << "Stored pkey is not the public key of the node key; it is replaced";
        return ImportMismatch;
    }
    return xoq_enc_key_deserialize_pub_key(own, bytes.constData(), size_t(bytes.size()));
}

XoqSignKey::XoqSignKey(xoq_enc_key_t *key) : m_key(key) {}

XoqSignKey::~XoqSignKey()
{
    xoq_enc_key_delete(m_key);
}

std::unique_ptr<XoqSignKey> XoqSignKey::fromSerialized(const QByteArray &bytes)
{
    xoq_enc_key_t *key = xoq_enc_key_deserialize(bytes.constData(), size_t(bytes.size()));
    return key ? std::make_unique<XoqSignKey>(key) : nullptr;
}

std::unique_ptr<XoqSignKey> XoqSignKey::generate(int index)
{
    xoq_enc_key_t *key =
        xoq_enc_key_new_generate(xoqSignTypeToKeyType(index), nullptr, 0, nullptr, 0, 0);
    // A key without a private part could not sign, so it counts as a failed generation and is
    // deleted here, before any owner exists.
    if (key && key->priv_size == 0) {
        xoq_enc_key_delete(key);
        key = nullptr;
    }
    return key ? std::make_unique<XoqSignKey>(key) : nullptr;
}

int XoqSignKey::typeIndex() const
{
    return m_key ? xoqSignTypeFromKeyType(m_key->type) : -1;
}

QByteArray XoqSignKey::sign(const QByteArray &data) const
{
    xoq_sign_t *sign = xoq_sign_create(m_key, data.constData(), size_t(data.size()), 0);
    if (!sign) {
        return {};
    }
    // The signature object is copied out as one block, its size taken from the object itself, and
    // the original is then freed.
    QByteArray out(reinterpret_cast<const char *>(sign), int(xoq_sign_get_size(sign)));
    free(sign);
    return out;
}

void xoqCryptoStartupNote()
{
    qInfo() << "Initialized crypto module";
}
