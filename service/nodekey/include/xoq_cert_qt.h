#ifndef XOQ_CERT_QT_H
#define XOQ_CERT_QT_H
// Thin owners of the platform's certificate and key objects, in the forms the service uses them:
// a certificate made from a seed, its public key as text and as a file, and signing.

#include <QByteArray>
#include <QString>

#include <memory>

#include "xoq_cert.h"
#include "xoq_enc_key.h"
#include "xoq_sign.h"
#include "xoq_sign_type.h"

class XoqCert {
  public:
    // What importPublicKey answers besides 0.
    enum ImportResult {
        ImportOk = 0,
        ImportCannotOpen = 1,
        ImportNotAKey = 2,
        // The file holds a public key of the right type, but not the one of this certificate's
        // private key: announcing it would make every signature fail to verify.
        ImportMismatch = 3,
    };
    // What exportPublicKey answers besides 0.
    enum ExportResult { ExportOk = 0, ExportCannotOpen = 1, ExportNoKey = 2, ExportShort = -1 };

    // Takes ownership of cert (and so of its key).
    explicit XoqCert(xoq_cert_t *cert);
    ~XoqCert();
    XoqCert(const XoqCert &) = delete;
    XoqCert &operator=(const XoqCert &) = delete;

    // A certificate of that name with a key of the index's type made from seed: equal seeds give
    // equal keys. Null when the platform cannot make the key.
    static std::unique_ptr<XoqCert> generate(const QString &name, const QByteArray &seed,
                                             int index);
    // The same with a new random key.
    static std::unique_ptr<XoqCert> generate(const QString &name, int index);
    // From an .xcert image in memory; null for empty or unreadable bytes.
    static std::unique_ptr<XoqCert> fromBytes(const QByteArray &bytes);
    // From an .xcert file; null for an empty path or an unreadable file.
    static std::unique_ptr<XoqCert> load(const QString &path);
    // Writes the certificate as an .xcert file; false for an empty path or a failed write.
    [[nodiscard]] bool save(const QString &path) const;

    xoq_cert_t *cert() const { return m_cert; }
    xoq_enc_key_t *key() const;

    // The serialised public key; empty when there is none.
    QByteArray publicKey() const;
    // The serialised public key as URL-safe base64 with "=" padding; empty (logged "Empty
    // hash!") when there is none.
    QString publicKeyText() const;
    // "0x" and the 64 upper-case hexadecimal digits of the SHA3-256 of the key's public buffer;
    // empty when there is none.
    QString publicKeyHash() const;
    // Whether the public key inside the signature object is this certificate's.
    bool compareWithSign(const xoq_sign_t *sign) const;

    // Writes the serialised public key to path, whole and on the disk or not at all (the old
    // file then stays): an ExportResult, ExportShort when the disk was full or failed.
    [[nodiscard]] int exportPublicKey(const QString &path) const;
    // Reads path as a public key of this certificate's key type and takes it only when it is the
    // public key of this certificate's private key, which is never touched: an ImportResult.
    [[nodiscard]] int importPublicKey(const QString &path);

  private:
    xoq_cert_t *m_cert;
};

class XoqSignKey {
  public:
    // Takes ownership of key.
    explicit XoqSignKey(xoq_enc_key_t *key);
    ~XoqSignKey();
    XoqSignKey(const XoqSignKey &) = delete;
    XoqSignKey &operator=(const XoqSignKey &) = delete;

    // From a serialised whole-key image; null for bytes that do not read as one.
    static std::unique_ptr<XoqSignKey> fromSerialized(const QByteArray &bytes);
    // A new random key of the index's type; null when it cannot be made.
    static std::unique_ptr<XoqSignKey> generate(int index);

    xoq_enc_key_t *key() const { return m_key; }
    // The XoqSignType index of the key's type, -1 when it is none of them.
    int typeIndex() const;
    // A signature object over data with its full size; empty when the key cannot sign.
    QByteArray sign(const QByteArray &data) const;

  private:
    xoq_enc_key_t *m_key;
};

// The note the service logs once its crypto is ready ("Initialized crypto module").
void xoqCryptoStartupNote();

#endif
