/*
 * Reads and replaces small files whole. One reader takes whatever the path opens; the other checks
 * the type and size of the opened file first and then holds the read itself to the same limit.
 * Saving leaves the replacement to a helper and turns errno into a message that starts with the
 * path.
 */
#include "xoq_state_file.h"

#include <QFile>

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "xoq_fd.h"
#include "xoq_file_utils.h"

bool XoqStateFile::read(const QString &path, QByteArray *out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    *out = f.readAll();
    // readAll returns what it got even when it stops on an error, so the error state decides the
    // result.
    return f.error() == QFileDevice::NoError;
}

bool XoqStateFile::save(const QString &path, const QByteArray &bytes, QString *error)
{
    if (xoq_file_replace(QFile::encodeName(path).constData(), bytes.constData(),
                         size_t(bytes.size()), kFileMode) != 0) {
        if (error != nullptr) {
            *error = path + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
        }
        return false;
    }
    return true;
}

bool XoqStateFile::readRegular(const QString &path, qint64 maxBytes, QByteArray *out,
                               QString *error)
{
    out->clear();
    const auto fail = [&](const QString &why) {
        if (error != nullptr) {
            *error = path + QStringLiteral(": ") + why;
        }
        return false;
    };
    // O_NONBLOCK: the open of a FIFO with no writer returns at once instead of waiting for one.
    const XoqFd fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        return errno == ENOENT || fail(QString::fromLocal8Bit(strerror(errno)));
    }
    struct stat st;
    // The check is made on the open descriptor, so it describes the very file read below even if
    // the path is replaced meanwhile.
    bool ok = fstat(fd.get(), &st) == 0;
    if (!ok || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        return fail(!ok                    ? QString::fromLocal8Bit(strerror(errno))
                    : !S_ISREG(st.st_mode) ? QStringLiteral("not a regular file")
                                           : QStringLiteral("larger than a resolver file is"));
    }
    char buf[4096];
    ssize_t n;
    // Keeps errno from the failed read, as later calls may overwrite it before the message is
    // built.
    int readError = 0;
    // The file may grow after fstat, so the size is checked again here. With a limit of 65536,
    // exactly that many bytes still lead to one more read, which must find the end; a single
    // further byte ends the loop and fails.
    while (out->size() <= maxBytes && (n = ::read(fd.get(), buf, sizeof buf)) != 0) {
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            readError = errno;
            ok = false;
            break;
        }
        out->append(buf, int(n));
    }
    return (ok && out->size() <= maxBytes) ||
           fail(ok ? QStringLiteral("larger than a resolver file is")
                   : QString::fromLocal8Bit(strerror(readError)));
}
