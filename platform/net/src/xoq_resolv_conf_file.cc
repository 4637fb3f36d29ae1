/*
 * Puts the tunnel's name servers into a resolv.conf file and later brings the former content back.
 * Two files in the state directory carry this across a restart: a backup of the user's file and a
 * copy of what was written. Comparing that copy with the live file tells whether the content in
 * force is still ours, which decides both whether a new backup is taken and whether revert may
 * overwrite.
 */
#include "xoq_resolv_conf_file.h"

#include "xoq_net_types.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

XoqResolvConfFile::XoqResolvConfFile(const QString &path, const QString &stateDir)
    : m_path(path), m_stateDir(stateDir)
{
}

QString XoqResolvConfFile::backupPath() const
{
    return m_stateDir + QStringLiteral("/resolv.conf.backup");
}

QString XoqResolvConfFile::writtenPath() const
{
    return m_stateDir + QStringLiteral("/resolv.conf.written");
}

static bool readAll(const QString &path, QByteArray *out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    *out = f.readAll();
    // A read that breaks off midway is a failure too, though *out then holds the part that was
    // read.
    return f.error() == QFileDevice::NoError;
}

static bool saveFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error != nullptr) {
            *error = path + QStringLiteral(": ") + f.errorString();
        }
        return false;
    }
    return true;
}

QByteArray XoqResolvConfFile::contentFor(const QList<quint32> &servers, const QByteArray &previous)
{
    QByteArray out("# YaltoVPN tunnel name servers; the previous file returns when it closes\n");
    for (quint32 s : servers) {
        out += "nameserver " + XoqNet::toText(s).toLatin1() + '\n';
    }
    // The user's resolver options stay in force under the tunnel; the other lines, the old name
    // servers among them, are left out.
    for (const QByteArray &line : previous.split('\n')) {
        if (line.trimmed().startsWith("options")) {
            out += line.trimmed() + '\n';
        }
    }
    return out;
}

// Writes content over the file's own bytes, for a file that must keep its inode.
static bool writeInPlace(const QString &path, const QByteArray &content, QString *error)
{
    int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool ok = fd >= 0;
    const char *p = content.constData();
    qsizetype left = content.size();
    while (ok && left > 0) {
        // A write may take only part of the bytes, so the loop goes on from where it stopped.
        ssize_t n = write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        p += n;
        left -= n;
    }
    // The bytes are forced to disk before success is reported.
    ok = ok && fsync(fd) == 0;
    if (!ok && error != nullptr) {
        *error = path + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return ok;
}

bool XoqResolvConfFile::replace(const QByteArray &content, QString *error)
{
    QFileInfo info(m_path);
    // A rename would put a plain file in place of the link; writing through it changes the target
    // and keeps the link.
    if (info.isSymLink()) {
        return writeInPlace(m_path, content, error);
    }
    QString tmp = m_path + QStringLiteral(".xoq-new");
    QByteArray tmpName = QFile::encodeName(tmp);
    if (!saveFile(tmp, content, error)) {
        // The directory may refuse new files while the file itself can still be written.
        return writeInPlace(m_path, content, error);
    }
    // The resolver runs inside ordinary programs of any user, so the file must be readable by all
    // of them.
    chmod(tmpName.constData(), 0644);
    // The rename swaps the whole file at once, so a reader sees the old content or the new, not a
    // half-written one.
    if (rename(tmpName.constData(), QFile::encodeName(m_path).constData()) == 0) {
        return true;
    }
    // EBUSY: a mount point (a namespace's own resolv.conf is bind-mounted over the file).
    unlink(tmpName.constData());
    return writeInPlace(m_path, content, error);
}

bool XoqResolvConfFile::setTunnelDns(int, const QString &, const QList<quint32> &servers,
                                     QString *error)
{
    QByteArray current;
    // A file that cannot be opened counts as empty.
    readAll(m_path, &current);
    QByteArray written;
    QByteArray backup;
    // Both state files must be readable and the live file must equal our copy byte for byte; one
    // edit by another program makes it the user's file again, to be backed up afresh.
    bool ours =
        readAll(writtenPath(), &written) && readAll(backupPath(), &backup) && written == current;
    // While our own content is in force the backup already holds the user's file: keep it.
    if (!ours) {
        backup = current;
        // The backup is saved before the live file is touched, and a failure here ends the change.
        if (!QDir().mkpath(m_stateDir) || !saveFile(backupPath(), backup, error)) {
            return false;
        }
    }
    // Options come from the backup, so changing servers while the tunnel is up starts again from
    // the user's file.
    QByteArray content = contentFor(servers, backup);
    // The copy is saved first; if that fails, the live file stays as it is.
    return saveFile(writtenPath(), content, error) && replace(content, error);
}

bool XoqResolvConfFile::revert(QString *error)
{
    QByteArray backup;
    QByteArray written;
    // No backup means there is nothing to put back, and that is a success.
    if (!readAll(backupPath(), &backup)) {
        return true;
    }
    readAll(writtenPath(), &written);
    QByteArray current;
    readAll(m_path, &current);
    bool ok = true;
    if (current == written) {
        ok = replace(backup, error);
    } else {
        qWarning() << "[TunTap]" << m_path
                   << "was changed by someone else while the tunnel was up; left as it is";
    }
    // After a failed restore both files stay, so that a later call can try again.
    if (ok) {
        QFile::remove(backupPath());
        QFile::remove(writtenPath());
    }
    return ok;
}

bool XoqResolvConfFile::restoreLeftover(QString *error)
{
    // revert removes the backup once it is done, so one found here comes from a tunnel whose
    // settings were not taken back.
    if (!QFile::exists(backupPath())) {
        return true;
    }
    qInfo() << "[TunTap] Restoring" << m_path << "left by an earlier run";
    return revert(error);
}
