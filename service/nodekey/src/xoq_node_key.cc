/*
 * Derives the node's certificate from a seed of hardware text and a stored secret, and keeps its
 * public key in a file in the given folder. The short create gathers the CPU and board texts for
 * the long one, which fetches the secret, generates the certificate, then imports or exports the
 * public key.
 */
#include "xoq_node_key.h"

#include <QDebug>
#include <QFile>

#include <cstdlib>
#include <cstring>

#include "xoq_node_seed.h"
#include "xoq_win32.h"

namespace {

// Any fixed character does; changing it changes every node key.
constexpr char kSeedPrefix = 'N';

QByteArray takeText(char *text)
{
    // The text is copied before it is freed; null gives an empty array.
    QByteArray out(text ? text : "");
    free(text);
    return out;
}

void wipe(QByteArray *bytes)
{
    // The overwrite comes first, since clear alone would give up the memory with its bytes in
    // place.
    bytes->fill('\0');
    bytes->clear();
}

} // namespace

QString XoqNodeKey::dataFolder()
{
    const char *root = xoq_win32_common_documents();
    // An empty root would otherwise yield a path starting at "/".
    if (!root || !*root) {
        return {};
    }
    return QStringLiteral("%1/%2").arg(QFile::decodeName(root),
                                       QStringLiteral(XOQ_PROGRAM_FOLDER_NAME));
}

QString XoqNodeKey::publicKeyPath(const QString &folder)
{
    return folder + QLatin1String("/pkey.key");
}

QByteArray XoqNodeKey::machineText(const QByteArray &cpuDescription, const QByteArray &boardText)
{
    // "cpu" and "42" give "Ncpu 42"; another order or separator would change the seed.
    return kSeedPrefix + cpuDescription + ' ' + boardText;
}

int XoqNodeKey::create(std::unique_ptr<XoqCert> *cert, const QString &folder)
{
    return create(cert, folder, takeText(xoq_cpu_description()), takeText(xoq_board_serial()));
}

int XoqNodeKey::create(std::unique_ptr<XoqCert> *cert, const QString &folder,
                       const QByteArray &cpuDescription, const QByteArray &boardText)
{
    // Emptied first, so that a failure to get the secret leaves no earlier certificate with the
    // caller.
    cert->reset();
    QByteArray secret(XOQ_NODE_SECRET_SIZE, '\0');
    const int got = xoq_node_secret_get(reinterpret_cast<uint8_t *>(secret.data()),
                                        QFile::encodeName(folder).constData());
    if (got < 0) {
        qCritical() << "Node key secret unavailable in" << folder << "ret code" << got;
        // -1 becomes SecretRandomFailed, another negative such as -2 SecretStorageFailed.
        return got == -1 ? SecretRandomFailed : SecretStorageFailed;
    }
    if (got == 1) {
        qInfo() << "Node key secret made";
    }
    // The hardware text alone is public; the secret is what keeps the key the node's own.
    QByteArray seed = machineText(cpuDescription, boardText) + secret;
    wipe(&secret);
    *cert = XoqCert::generate(QStringLiteral("private"), seed, int(XoqSignType::Dilithium));
    wipe(&seed);
    if (!*cert) {
        return Ok;
    }

    const QString path = publicKeyPath(folder);
    // A key file that imports is left as it is; the export runs just when the import fails, and
    // its own failure is logged without changing the result.
    const int imported = (*cert)->importPublicKey(path);
    if (imported == XoqCert::ImportOk) {
        qInfo() << "Pkey imported";
        return Ok;
    }
    qInfo() << "No pkey imported, ret code " << imported;
    const int exported = (*cert)->exportPublicKey(path);
    if (exported != XoqCert::ExportOk) {
        qCritical() << "Pkey couldn't be exported, ret code " << exported;
    }
    return Ok;
}
