#include "xoq_last_request.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "xoq_fd.h"
#include "xoq_settings_store.h"

namespace {

const char kFileName[] = "last-request";
// Two names, a password and an address: anything larger is not ours.
constexpr qint64 kMaxBytes = 4096;

bool writeAll(int fd, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

QString XoqLastRequest::defaultPath()
{
    const QString settings = XoqSettingsStore::serviceFilePath();
    return settings.isEmpty() ? QString()
                              : QFileInfo(settings).absolutePath() + '/' + QLatin1String(kFileName);
}

bool XoqLastRequest::save(const Connect &request) const
{
    if (m_path.isEmpty()) {
        return false;
    }
    const QJsonObject doc{{QStringLiteral("action"), QStringLiteral("Connect")},
                          {QStringLiteral("user"), request.user},
                          {QStringLiteral("password"), request.password},
                          {QStringLiteral("address"), request.address},
                          {QStringLiteral("port"), int(request.port)}};
    const QByteArray bytes = QJsonDocument(doc).toJson(QJsonDocument::Compact);
    const QByteArray path = QFile::encodeName(m_path);
    const QByteArray temp = path + ".new";
    ::unlink(temp.constData());
    XoqFd fd(::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) {
        qWarning() << "The last request cannot be kept";
        return false;
    }
    const bool written = writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    if (fd.close() != 0 || !written || ::rename(temp.constData(), path.constData()) != 0) {
        ::unlink(temp.constData());
        qWarning() << "The last request cannot be kept";
        return false;
    }
    return true;
}

void XoqLastRequest::clear() const
{
    if (!m_path.isEmpty()) {
        ::unlink(QFile::encodeName(m_path).constData());
    }
}

bool XoqLastRequest::load(Connect *out) const
{
    if (m_path.isEmpty()) {
        return false;
    }
    XoqFd fd(::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        return false;
    }
    struct stat st;
    QByteArray bytes;
    if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        st.st_size <= kMaxBytes) {
        bytes.resize(int(st.st_size));
        if (::read(fd.get(), bytes.data(), size_t(bytes.size())) != bytes.size()) {
            bytes.clear();
        }
    }
    fd.reset();
    const QJsonObject doc = QJsonDocument::fromJson(bytes).object();
    const int port = doc.value(QStringLiteral("port")).toInt(-1);
    const QString address = doc.value(QStringLiteral("address")).toString();
    if (doc.value(QStringLiteral("action")).toString() != QLatin1String("Connect") ||
        address.isEmpty() || port <= 0 || port > 65535) {
        return false;
    }
    out->user = doc.value(QStringLiteral("user")).toString();
    out->password = doc.value(QStringLiteral("password")).toString();
    out->address = address;
    out->port = quint16(port);
    return true;
}
