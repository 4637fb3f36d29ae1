#include "xoq_resolver_file_backend.h"

#include "xoq_fd.h"
#include "xoq_net_types.h"
#include "xoq_state_file.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <errno.h>
#include <limits.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static bool isSymLink(const QString &path)
{
    return QFileInfo(path).isSymLink();
}

namespace {

// How long a change to the file rests before it is read: a DHCP client's truncate and write.
constexpr int kSettleMs = 100;

} // namespace

XoqResolverFileBackend::XoqResolverFileBackend(const QString &path, const QString &stateDir)
    : m_path(path), m_stateDir(stateDir)
{
}

XoqResolverFileBackend::~XoqResolverFileBackend() = default;

void XoqResolverFileBackend::watch()
{
    if (!m_watcher) {
        m_settle = std::make_unique<QTimer>();
        m_settle->setSingleShot(true);
        m_settle->setInterval(kSettleMs);
        QObject::connect(m_settle.get(), &QTimer::timeout, m_settle.get(), [this] { reassert(); });
        m_watcher = std::make_unique<QFileSystemWatcher>();
        const auto changed = [this] { m_settle->start(); };
        QObject::connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, m_watcher.get(),
                         changed);
        QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, m_watcher.get(),
                         changed);
    }
    // A file replaced by a rename is a new one to watch; the folder sees the rename itself.
    for (const QString &p : {m_path, QFileInfo(m_path).absolutePath()}) {
        if (!m_watcher->files().contains(p) && !m_watcher->directories().contains(p) &&
            QFileInfo::exists(p)) {
            (void)m_watcher->addPath(p); // one not watched leaves the other, or today's way
        }
    }
}

void XoqResolverFileBackend::reassert()
{
    if (!m_watcher) {
        return;
    }
    QByteArray current;
    QByteArray written;
    QString error;
    if (!XoqStateFile::readRegular(m_path, XoqStateFile::kResolverFileMaxBytes, &current, &error)) {
        qWarning().noquote() << "[TunTap] Not watching a name server file that is none:" << error;
        return;
    }
    if (isSymLink(m_path) || !XoqStateFile::read(writtenPath(), &written) || written != current) {
        qInfo().noquote() << "[TunTap]" << m_path
                          << "was rewritten while connected: the tunnel's name servers go back "
                             "in, the new file returns at disconnect";
        if (!setTunnelDns(0, QString(), m_servers, &error)) {
            qCritical().noquote() << "[TunTap] Couldn't put the tunnel's name servers back:"
                                  << error;
        }
        return;
    }
    watch();
}

QString XoqResolverFileBackend::backupPath() const
{
    return m_stateDir + QStringLiteral("/resolv.conf.backup");
}

QString XoqResolverFileBackend::writtenPath() const
{
    return m_stateDir + QStringLiteral("/resolv.conf.written");
}

QString XoqResolverFileBackend::linkPath() const
{
    return m_stateDir + QStringLiteral("/resolv.conf.link");
}

QByteArray XoqResolverFileBackend::contentFor(const QList<quint32> &servers,
                                              const QByteArray &previous)
{
    QByteArray out("# YaltoVPN tunnel name servers; the previous file returns when it closes\n");
    for (quint32 s : servers) {
        out += "nameserver " + XoqNet::toText(s).toLatin1() + '\n';
    }
    for (const QByteArray &line : previous.split('\n')) {
        if (line.trimmed().startsWith("options")) {
            out += line.trimmed() + '\n';
        }
    }
    return out;
}

// Writes content over the file's own bytes, for a file that must keep its inode. The room is
// taken before anything is written and the old bytes are cut only once the new ones are in, so a
// full disk leaves the file as it was, never empty.
static bool writeInPlace(const QString &path, const QByteArray &content, QString *error)
{
    const XoqFd fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC));
    bool ok = fd.valid();
    const off_t size = content.size();
    // A file system that cannot reserve (EOPNOTSUPP) is written to all the same.
    ok = ok && (size == 0 || fallocate(fd.get(), 0, 0, size) == 0 || errno == EOPNOTSUPP);
    const char *p = content.constData();
    off_t done = 0;
    while (ok && done < size) {
        ssize_t n = pwrite(fd.get(), p + done, static_cast<size_t>(size - done), done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        done += n;
    }
    ok = ok && ftruncate(fd.get(), size) == 0 && fsync(fd.get()) == 0;
    if (!ok && error != nullptr) {
        *error = path + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
    }
    return ok;
}

// The text of the link at path, as the link holds it (relative or not).
static bool readLinkText(const QString &path, QByteArray *out)
{
    QByteArray buf(PATH_MAX, '\0');
    ssize_t n = readlink(QFile::encodeName(path).constData(), buf.data(), buf.size());
    if (n < 0 || n >= buf.size()) {
        return false;
    }
    buf.truncate(static_cast<int>(n));
    *out = buf;
    return true;
}

static void setErrno(const QString &path, QString *error)
{
    if (error != nullptr) {
        *error = path + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
    }
}

bool XoqResolverFileBackend::replace(const QByteArray &content, QString *error)
{
    // A rename over a link replaces the link itself; writing in place would reach its target.
    if (XoqStateFile::save(m_path, content, error)) {
        return true;
    }
    // EBUSY: a mount point (a namespace's own resolv.conf is bind-mounted over the file); a
    // folder nobody may write beside a file that may be written.
    return !isSymLink(m_path) && writeInPlace(m_path, content, error);
}

bool XoqResolverFileBackend::restoreLink(const QByteArray &linkText, QString *error)
{
    QByteArray tmpName = QFile::encodeName(m_path + QStringLiteral(".xoq-link"));
    unlink(tmpName.constData());
    if (symlink(linkText.constData(), tmpName.constData()) != 0 ||
        rename(tmpName.constData(), QFile::encodeName(m_path).constData()) != 0) {
        setErrno(m_path, error);
        unlink(tmpName.constData());
        return false;
    }
    return true;
}

bool XoqResolverFileBackend::putBack(const QByteArray &backup, QString *error)
{
    QByteArray linkText;
    if (XoqStateFile::read(linkPath(), &linkText)) {
        return restoreLink(linkText, error);
    }
    return replace(backup, error);
}

// Keeps the text of the link at path in linkFile, or drops an old one where path is no link.
static bool recordLink(const QString &path, const QString &linkFile, QString *error)
{
    QByteArray linkText;
    if (!isSymLink(path)) {
        QFile::remove(linkFile);
        return true;
    }
    if (!readLinkText(path, &linkText)) {
        setErrno(path, error);
        return false;
    }
    return XoqStateFile::save(linkFile, linkText, error);
}

bool XoqResolverFileBackend::setTunnelDns(int, const QString &, const QList<quint32> &servers,
                                          QString *error)
{
    QByteArray current;
    // A missing file counts as empty: that is what it gives a lookup. A FIFO or a device in its
    // place (a link into a folder another user writes) is no file of the user's to keep.
    if (!XoqStateFile::readRegular(m_path, XoqStateFile::kResolverFileMaxBytes, &current, error)) {
        return false;
    }
    QByteArray written;
    QByteArray backup;
    bool ours = !isSymLink(m_path) && XoqStateFile::read(writtenPath(), &written) &&
                XoqStateFile::read(backupPath(), &backup) && written == current;
    // While our own content is in force the backup already holds the user's file: keep it.
    if (!ours) {
        backup = current;
        if (!QDir().mkpath(m_stateDir) || !XoqStateFile::save(backupPath(), backup, error) ||
            !recordLink(m_path, linkPath(), error)) {
            return false;
        }
    }
    QByteArray content = contentFor(servers, backup);
    // A reconnect to the same servers: the file already says it all, and nothing is written.
    if (ours && content == current) {
        m_servers = servers;
        watch();
        return true;
    }
    if (!XoqStateFile::save(writtenPath(), content, error) || !replace(content, error)) {
        forgetUnapplied(ours, current);
        return false;
    }
    m_servers = servers;
    watch();
    return true;
}

// The file was not changed after all: the state on the disk must still describe it, or a revert
// would take the file for someone else's and drop the user's backup.
void XoqResolverFileBackend::forgetUnapplied(bool ours, const QByteArray &current)
{
    if (ours) {
        QString why;
        if (!XoqStateFile::save(writtenPath(), current, &why)) {
            qCritical().noquote() << "[TunTap] The record of the tunnel's name server file is "
                                     "stale; it will not be put back by itself:"
                                  << why;
        }
        return;
    }
    QFile::remove(writtenPath());
    QFile::remove(linkPath());
    QFile::remove(backupPath());
}

bool XoqResolverFileBackend::revert(QString *error)
{
    m_watcher.reset();
    m_settle.reset();
    QByteArray backup;
    QByteArray written;
    if (!XoqStateFile::read(backupPath(), &backup)) {
        return true;
    }
    // Either missing reads as empty, which then differs from the other unless both are.
    (void)XoqStateFile::read(writtenPath(), &written);
    QByteArray current;
    QString unread;
    // One that cannot be read as a file is no longer ours: it is left as it is.
    const bool readable =
        XoqStateFile::readRegular(m_path, XoqStateFile::kResolverFileMaxBytes, &current, &unread);
    bool ok = true;
    if (readable && !isSymLink(m_path) && current == written) {
        ok = putBack(backup, error);
    } else {
        qWarning() << "[TunTap]" << m_path
                   << "was changed by someone else while the tunnel was up; left as it is";
    }
    if (ok) {
        QFile::remove(backupPath());
        QFile::remove(writtenPath());
        QFile::remove(linkPath());
    }
    return ok;
}

bool XoqResolverFileBackend::restoreLeftover(QString *error)
{
    if (!QFile::exists(backupPath())) {
        return true;
    }
    qInfo() << "[TunTap] Restoring" << m_path << "left by an earlier run";
    return revert(error);
}
