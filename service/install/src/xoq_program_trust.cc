// The rule for the program a root unit runs: nobody but root can change the file or any folder
// above it. A unit naming a program in a user's own tree would make everything that runs as that
// user root at the service's next start.
#include "xoq_service_install.h"

#include <QFile>

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

namespace {

// Why root's programs may not come from this entry; empty when it is sound.
QString untrustedReason(const QByteArray &path, bool isProgram)
{
    struct stat st;
    if (lstat(path.constData(), &st) != 0) {
        return QStringLiteral("cannot inspect %1: %2")
            .arg(QFile::decodeName(path), strerror(errno));
    }
    const QString name = QFile::decodeName(path);
    if (isProgram ? !S_ISREG(st.st_mode) : !S_ISDIR(st.st_mode)) {
        return QStringLiteral("%1 changed while it was checked").arg(name);
    }
    if (st.st_uid != 0) {
        return QStringLiteral("%1 is owned by uid %2, not by root").arg(name).arg(st.st_uid);
    }
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        return QStringLiteral("%1 is writable by others than root (mode %2)")
            .arg(name)
            .arg(st.st_mode & 07777, 4, 8, QChar('0'));
    }
    return QString();
}

} // namespace

int xoqServiceProgramTrusted(const QString &exePath, QString *resolved, QString *error)
{
    char real[PATH_MAX];
    if (exePath.isEmpty() || !realpath(QFile::encodeName(exePath).constData(), real)) {
        if (error) {
            *error = QStringLiteral("cannot resolve %1: %2").arg(exePath, strerror(errno));
        }
        return -1;
    }
    QByteArray path(real);
    QString why = untrustedReason(path, true);
    while (why.isEmpty() && path != "/") {
        const int slash = path.lastIndexOf('/');
        path = slash > 0 ? path.left(slash) : QByteArray("/");
        why = untrustedReason(path, false);
    }
    if (!why.isEmpty()) {
        if (error) {
            *error = QStringLiteral("%1 may not run as root's service: %2; install it with "
                                    "\"cmake --install\" to a folder only root can write")
                         .arg(exePath, why);
        }
        return -1;
    }
    if (resolved) {
        *resolved = QFile::decodeName(real);
    }
    return 0;
}
