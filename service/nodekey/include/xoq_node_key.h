#ifndef XOQ_NODE_KEY_H
#define XOQ_NODE_KEY_H
// The service's node key: derived again at every start from the machine's identification and the
// installation's secret, its public key kept in "pkey.key" in the service's data folder.

#include <QByteArray>
#include <QString>

#include <memory>

#include "xoq_cert_qt.h"

class XoqNodeKey {
  public:
    enum Result {
        Ok = 0,
        // The installation secret could not be made (no random bytes) or kept: the service must
        // not start with a key anyone could rebuild.
        SecretRandomFailed = -1,
        SecretStorageFailed = -2,
    };

    // "<data root>/YaltoVPN"; empty when the data root cannot be found.
    static QString dataFolder();
    // "<folder>/pkey.key".
    static QString publicKeyPath(const QString &folder);
    // The machine text the key is made from: a fixed prefix, the processor description, one
    // blank and the board text (which brings its own two blanks when not empty).
    static QByteArray machineText(const QByteArray &cpuDescription, const QByteArray &boardText);

    // Derives the node certificate "private" (Dilithium) from the machine text of this machine
    // and the secret kept in folder, then reads "pkey.key" there, or writes it when it is
    // missing, unreadable or not this key's public key. *cert is null when the platform could
    // not make the key; the service then runs without one. A Result: negative only when the
    // secret fails.
    [[nodiscard]] static int create(std::unique_ptr<XoqCert> *cert,
                                    const QString &folder = dataFolder());
    // The same from given machine texts, for a machine described elsewhere.
    [[nodiscard]] static int create(std::unique_ptr<XoqCert> *cert, const QString &folder,
                                    const QByteArray &cpuDescription, const QByteArray &boardText);
};

#endif
