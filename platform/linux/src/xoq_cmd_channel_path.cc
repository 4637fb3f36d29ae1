/*
 * Works out where the command channel's socket lives and, for the service, sets up its folder and
 * the listening socket. The environment is read afresh on each call of folder(), so both programs
 * agree only while they see the same settings. prepareFolder belongs before listen, because bind
 * cannot make a missing folder. Failures come back as false or -1 with a text in *why, which must
 * not be null.
 */
#include "xoq_cmd_channel_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "xoq_fd.h"

#ifndef XOQ_RUNTIME_DIR_DEFAULT
#error "XOQ_RUNTIME_DIR_DEFAULT must name the command channel's runtime folder"
#endif

namespace {

const char kSocketName[] = "YaltoVPNService.sock";

QString fromEnv(const char *name)
{
    // Ignored in programs started with raised privileges, as the data root is.
    const char *v = secure_getenv(name);
    return v != nullptr ? QFile::decodeName(v) : QString();
}

QString withoutTrailingSlash(QString path)
{
    // A lone "/" is kept, while "/run/x//" becomes "/run/x".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    return path;
}

// Reads errno, so it must be called before anything else can change it.
QString systemError(const QString &what)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

bool fillAddress(const QString &path, sockaddr_un *addr, QString *why)
{
    const QByteArray native = QFile::encodeName(path);
    // The >= leaves room for the ending zero, which the memset supplies and lstat, unlink and
    // chmod need.
    if (native.isEmpty() || size_t(native.size()) >= sizeof addr->sun_path) {
        *why = QStringLiteral("the socket path %1 is empty or too long").arg(path);
        return false;
    }
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    std::memcpy(addr->sun_path, native.constData(), size_t(native.size()));
    return true;
}

// Whether some process still accepts connections at addr.
bool someoneListens(const sockaddr_un &addr)
{
    const XoqFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return fd.valid() &&
           ::connect(fd.get(), reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0;
}

// Takes away what stands at the socket's path, unless a live listener does.
bool clearPath(const sockaddr_un &addr, const QString &path, QString *why)
{
    // lstat looks at a link itself, so a link is removed and its target left alone. ENOENT is
    // success: the path is already free.
    struct stat st {};
    if (::lstat(addr.sun_path, &st) != 0) {
        if (errno == ENOENT) {
            return true;
        }
        *why = systemError(path);
        return false;
    }
    if (S_ISSOCK(st.st_mode) && someoneListens(addr)) {
        *why = QStringLiteral("another process listens on %1").arg(path);
        return false;
    }
    if (::unlink(addr.sun_path) != 0) {
        *why = systemError(path);
        return false;
    }
    return true;
}

} // namespace

namespace XoqCmdChannelPath {

QString folder()
{
    const QString explicitDir = fromEnv("XOQ_RUNTIME_DIR");
    if (!explicitDir.isEmpty()) {
        return withoutTrailingSlash(explicitDir);
    }
    const QString dataRoot = fromEnv("XOQ_DATA_ROOT");
    if (!dataRoot.isEmpty()) {
        return withoutTrailingSlash(dataRoot) + QStringLiteral("/YaltoVPN/run");
    }
    return withoutTrailingSlash(QStringLiteral(XOQ_RUNTIME_DIR_DEFAULT));
}

QString socketPath()
{
    return folder() + QLatin1Char('/') + QLatin1String(kSocketName);
}

bool prepareFolder(const QString &folder, QString *why)
{
    const QString parent = QFileInfo(folder).path();
    if (!QDir(parent).exists() && !QDir().mkpath(parent)) {
        *why = QStringLiteral("cannot make %1").arg(parent);
        return false;
    }
    const QByteArray native = QFile::encodeName(folder);
    // Trying mkdir, instead of asking first whether the folder exists, tells for certain whether
    // this call made it; the mode is corrected only in that case.
    const bool made = ::mkdir(native.constData(), 0755) == 0;
    if (!made && errno != EEXIST) {
        *why = systemError(folder);
        return false;
    }
    // The checks and the fchmod go through one descriptor, so they concern the same folder even if
    // its name is given to another meanwhile.
    const XoqFd fd(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        *why = systemError(folder + QStringLiteral(" (a link or no folder)"));
        return false;
    }
    struct stat st {};
    // The owner is checked before the mode. A umask of 077 turns a new folder's 0755 into 0700,
    // which fchmod puts right; a folder found with 0700 is refused.
    bool ok = ::fstat(fd.get(), &st) == 0;
    if (!ok) {
        *why = systemError(folder);
    } else if (st.st_uid != ::geteuid()) {
        *why =
            QStringLiteral("%1 belongs to uid %2, not to this service").arg(folder).arg(st.st_uid);
        ok = false;
    } else if (made) {
        // Made just now: only the umask stands between it and its mode.
        if (::fchmod(fd.get(), 0755) != 0) {
            *why = systemError(folder);
            ok = false;
        }
    } else if ((st.st_mode & 07777) != 0755) {
        // Someone with root's rights chose another mode for it; that is not undone behind
        // their back.
        *why = QStringLiteral("%1 has mode %2, not 0755; remove it or set it to 0755")
                   .arg(folder)
                   .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
        ok = false;
    }
    return ok;
}

int listen(const QString &path, QString *why)
{
    sockaddr_un addr{};
    if (!fillAddress(path, &addr, why) || !clearPath(addr, path, why)) {
        return -1;
    }
    XoqFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid()) {
        *why = systemError(QStringLiteral("socket"));
        return -1;
    }
    // The mode is set before listen, so nobody can connect until it is in place. The error text is
    // built before unlink, which could change errno.
    if (::bind(fd.get(), reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 ||
        ::chmod(addr.sun_path, 0666) != 0 || ::listen(fd.get(), SOMAXCONN) != 0) {
        *why = systemError(path);
        ::unlink(addr.sun_path);
        return -1;
    }
    // Without release, fd's destructor would close the socket on return.
    return fd.release();
}

} // namespace XoqCmdChannelPath
