#include "xoq_bug_report.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QVector>

#include <memory>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "xoq_data_local.h"
#include "xoq_logger.h"

namespace {

using Entry = QPair<QString, QByteArray>;

// The last maxBytes bytes of the open file fd. Only a regular file with a single name counts (a
// hard link planted in the shared log folder does not), and only one that root, this program or
// the asking user owns: anyone may name a file in that folder.
bool readOpenLogTail(int fd, qint64 maxBytes, uid_t asker, QByteArray &out)
{
    out.clear();
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
        (st.st_uid != 0 && st.st_uid != ::geteuid() && st.st_uid != asker)) {
        return false;
    }
    // Read at offsets of its own: a passed file shares its position with the sender's copy.
    qint64 at = qMax<qint64>(0, qint64(st.st_size) - maxBytes);
    char buffer[65536];
    while (out.size() < maxBytes) {
        const ssize_t n = ::pread(
            fd, buffer, size_t(qMin<qint64>(sizeof buffer, maxBytes - out.size())), off_t(at));
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;
        }
        out.append(buffer, int(n));
        at += n;
    }
    return true;
}

// The same for the file at path, reached without following a symbolic link.
bool readLogTail(const QString &path, qint64 maxBytes, uid_t asker, QByteArray &out)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    const bool ok = readOpenLogTail(fd, maxBytes, asker, out);
    ::close(fd);
    return ok;
}

bool writeArchive(const QString &archivePath, const QVector<Entry> &entries)
{
    QuaZip zip(archivePath);
    if (!zip.open(QuaZip::mdCreate)) {
        return false;
    }
    bool ok = true;
    for (const Entry &entry : entries) {
        QuaZipFile file(&zip);
        ok = file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)) &&
             file.write(entry.second) == entry.second.size();
        file.close();
        ok = ok && file.getZipError() == ZIP_OK;
        if (!ok) {
            break;
        }
    }
    zip.close();
    return ok && zip.getZipError() == ZIP_OK;
}

} // namespace

XoqBugReport::XoqBugReport(const QString &logFilePath, const QString &guiLogFolder, uid_t asker)
    : m_logFilePath(logFilePath),
      m_guiLogFolder(guiLogFolder.isEmpty() ? XoqLogger::defaultLogPath() : guiLogFolder),
      m_asker(asker)
{
}

QString XoqBugReport::systemInfo()
{
    return QStringLiteral(" Kernel: ") + QSysInfo::kernelType() + " " + QSysInfo::kernelVersion() +
           " Product: " + QSysInfo::productType() + " Version: " + QSysInfo::productVersion() +
           " (" + QSysInfo::prettyProductName() + ") " +
           " Cpu architecture build: " + QSysInfo::buildCpuArchitecture() +
           " Current: " + QSysInfo::currentCpuArchitecture() +
           " Machine host name: " + QSysInfo::machineHostName();
}

QString XoqBugReport::guiLogPath(const QString &serviceLogPath, const QString &guiLogFolder)
{
    QString name = QFileInfo(serviceLogPath).fileName();
    name.replace("Service", "GUI");
    return guiLogFolder + "/" + name;
}

bool XoqBugReport::createZip(const QString &text, const QString &workFolder)
{
    qDebug() << "XoqBugReport::createZip";
    const QString logPath =
        m_logFilePath.isEmpty() ? XoqDataLocal::instance()->logFilePath : m_logFilePath;

    // UTF-8 is this system's 8-bit encoding, and it stays UTF-8 when the program runs without a
    // locale (a service started by the init system): a locale-dependent encoding would then be
    // ASCII and drop every other letter of the user's report.
    const QByteArray dataText =
        (QStringLiteral(" App: YaltoVPN ") + XOQ_APP_VERSION + systemInfo() + text).toUtf8();
    QVector<Entry> entries;
    const QString guiPath = guiLogPath(logPath, m_guiLogFolder);
    for (const QString &path : {logPath, guiPath}) {
        QByteArray content;
        const bool read =
            path == guiPath && m_guiLogFd >= 0
                ? readOpenLogTail(m_guiLogFd, kMaxLogBytes, m_asker, content)
                : !path.isEmpty() && readLogTail(path, kMaxLogBytes, m_asker, content);
        if (read) {
            entries.append({QFileInfo(path).fileName(), content});
        }
    }
    entries.append({"data.txt", dataText});

    // An empty template would mean the current folder, so the default one is asked for instead.
    const std::unique_ptr<QTemporaryDir> made =
        workFolder.isEmpty()
            ? std::make_unique<QTemporaryDir>()
            : std::make_unique<QTemporaryDir>(workFolder + QStringLiteral("/bugreport-XXXXXX"));
    QTemporaryDir &folder = *made;
    const QString archivePath = folder.filePath("temp_bugReportZip.zip");
    if (!folder.isValid() || !writeArchive(archivePath, entries)) {
        qDebug() << "Bug-report file not compress";
        return false;
    }
    QFile archive(archivePath);
    if (!archive.open(QIODevice::ReadOnly)) {
        qWarning() << "Bug-report archive can't be read back";
        return false;
    }
    zipData = archive.readAll();
    qDebug() << "Bug-report byte array size: " << zipData.size();
    return true;
}
