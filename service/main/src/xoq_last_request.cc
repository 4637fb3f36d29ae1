/*
 * Keeps the user's last Connect as one small JSON file beside the service's settings. Saving
 * replaces the file, clearing unlinks it, and loading hands out a request only when the file and
 * its fields pass the checks. An empty path switches all three off: nothing is written, removed or
 * read.
 */
#include "xoq_last_request.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "xoq_fd.h"
#include "xoq_file_utils.h"
#include "xoq_settings_store.h"

namespace {

const char kFileName[] = "last-request";
// Two names, a password and an address: anything larger is not ours.
constexpr qint64 kMaxBytes = 4096;
// It holds the password: root's alone.
constexpr unsigned kFileMode = 0600;

} // namespace

QString XoqLastRequest::defaultPath()
{
    // Without a settings path there is no request path either, which the other methods take as
    // nothing to keep.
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
    if (xoq_file_replace(QFile::encodeName(m_path).constData(), bytes.constData(),
                         size_t(bytes.size()), kFileMode) != 0) {
        qWarning().noquote() << "The last request cannot be kept:"
                             << QString::fromLocal8Bit(strerror(errno));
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
    // A symbolic link in the file's place makes the open itself fail.
    XoqFd fd(::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        return false;
    }
    // The checks look at the open descriptor, so they hold for the very file that is read. A file
    // that fails them, or a short read, leaves bytes empty; that parses to an empty object and is
    // refused below.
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
    // A port that is missing or no number becomes -1 and is refused, as 0 and 70000 are.
    const int port = doc.value(QStringLiteral("port")).toInt(-1);
    const QString address = doc.value(QStringLiteral("address")).toString();
    if (doc.value(QStringLiteral("action")).toString() != QLatin1String("Connect") ||
        address.isEmpty() || port <= 0 || port > 65535) {
        return false;
    }
    // Written only after the checks, so a failed load leaves the caller's request as it was.
    out->user = doc.value(QStringLiteral("user")).toString();
    out->password = doc.value(QStringLiteral("password")).toString();
    out->address = address;
    out->port = quint16(port);
    return true;
}
