#include "xoq_settings_store.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "xoq_crypt.h"
#include "xoq_enc_key.h"
#include "xoq_win32.h"

namespace {

constexpr int kInstallationKeyLength = 40;
const char kServiceSettingsFolder[] = "settings";
const char kServiceSettingsFile[] = "YaltoVPNService.conf";
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_5_12;

// Sets the mode through a descriptor opened without following a link, so a link planted at the
// name never passes the mode on to what it points at.
void setModeNoFollow(const QByteArray &path, int flags, mode_t mode)
{
    const int fd = ::open(path.constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, mode);
    if (fd >= 0) {
        ::fchmod(fd, mode);
        ::close(fd);
    }
}

// The toolkit reads and writes the file by its name and follows a link there: one planted at
// the name is removed, so the values go to a file of the store's own.
void dropPlantedLink(const QByteArray &path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        qWarning() << "Settings file" << path << "was a link; a new file takes its place";
        ::unlink(path.constData());
    }
}

// The folder and the file are made private before anything is written into them.
void preparePrivateFile(const QString &filePath)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    const QByteArray path = QFile::encodeName(filePath);
    dropPlantedLink(path);
    setModeNoFollow(path, O_RDONLY | O_CREAT, 0600);
}

} // namespace

QString XoqSettingsStore::buildText()
{
    return QStringLiteral(XOQ_SETTINGS_BUILD_TEXT);
}

QString XoqSettingsStore::defaultFilePath()
{
    QString organisation = QCoreApplication::organizationName();
    if (organisation.isEmpty()) {
        organisation = QStringLiteral("Sarnel");
    }
    const QString application = QCoreApplication::applicationName();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" +
           organisation + "/" + application + ".conf";
}

QString XoqSettingsStore::serviceFilePath()
{
    const char *root = xoq_win32_common_documents();
    // The folders are made (or their modes mended) here, and never reached through a link.
    if (!root || !*root || xoq_data_folders_create() != 0) {
        qCritical() << "No data folder for the service's settings";
        return QString();
    }
    return QFile::decodeName(root) + "/" XOQ_PROGRAM_FOLDER_NAME "/" + kServiceSettingsFolder +
           "/" + kServiceSettingsFile;
}

XoqSettingsStore::XoqSettingsStore(const QString &filePath) : m_filePath(filePath)
{
    preparePrivateFile(filePath);
    m_settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
    initSecretKey();
}

XoqSettingsStore::~XoqSettingsStore()
{
    sync();
}

// The toolkit's save reports success even when its last write fails on a full disk, and leaves
// an empty or cut file then. So the file as it was keeps a second name while the toolkit writes
// (a link: no room needed), the new one is read back, and the old one returns when the new one
// lacks a key: a full disk costs the newest change, never the file.
void XoqSettingsStore::sync()
{
    const QByteArray path = QFile::encodeName(m_filePath);
    dropPlantedLink(path);
    const QByteArray kept = path + ".xoq-kept";
    ::unlink(kept.constData());
    const bool keeping = ::link(path.constData(), kept.constData()) == 0;
    m_settings->sync();
    if (keeping && !writtenWhole()) {
        qCritical() << "The settings could not be written (is the disk full?): the ones kept "
                       "before stay";
        ::rename(kept.constData(), path.constData());
    }
    ::unlink(kept.constData());
    setModeNoFollow(path, O_RDONLY, 0600);
}

// Read through a name of its own: the toolkit answers a second reader of the same name from
// what it holds in memory, not from the file.
bool XoqSettingsStore::writtenWhole() const
{
    const QByteArray check = QFile::encodeName(m_filePath) + ".xoq-check";
    ::unlink(check.constData());
    if (::link(QFile::encodeName(m_filePath).constData(), check.constData()) != 0) {
        return false;
    }
    QStringList written = QSettings(QFile::decodeName(check), QSettings::IniFormat).allKeys();
    ::unlink(check.constData());
    QStringList wanted = m_settings->allKeys();
    written.sort();
    wanted.sort();
    return written == wanted;
}

void XoqSettingsStore::initSecretKey()
{
    if (getSetting("key").toString().isEmpty()) {
        const QString key = XoqCrypt::randomString(kInstallationKeyLength);
        if (key.isEmpty()) {
            qCritical() << "Can't make the installation key";
        } else {
            saveSetting("key", key);
        }
    }
    const QString key = getSetting("key").toString();
    m_secretKey.reset();
    if (!key.isEmpty()) {
        m_secretKey = std::make_unique<XoqKey>(XOQ_ENC_KEY_TYPE_IAES, key + buildText());
    }
}

QVariant XoqSettingsStore::getSetting(const QString &key) const
{
    return m_settings->value(key);
}

void XoqSettingsStore::saveSetting(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
    sync();
}

void XoqSettingsStore::removeSetting(const QString &key)
{
    m_settings->remove(key);
    sync();
}

void XoqSettingsStore::saveEncryptedSetting(const QString &key, const QVariant &value)
{
    saveEncryptedSetting(key, value.toByteArray());
}

// Without a key nothing is stored: a value is never kept in the clear.
void XoqSettingsStore::saveEncryptedSetting(const QString &key, const QByteArray &value)
{
    if (!m_secretKey) {
        qCritical() << "No key to store the value of" << key;
        return;
    }
    QByteArray encrypted;
    m_secretKey->encode(value, encrypted);
    saveSetting(key, encrypted);
}

bool XoqSettingsStore::loadEncryptedSetting(const QString &key, QByteArray &out) const
{
    const QVariant stored = getSetting(key);
    if (!stored.isValid() || !stored.canConvert<QByteArray>()) {
        return false;
    }
    const QByteArray bytes = stored.toByteArray();
    out.clear();
    if (!bytes.isEmpty() && m_secretKey) {
        m_secretKey->decode(bytes, out);
    }
    return true;
}

QVariant XoqSettingsStore::getEncryptedSetting(const QString &key) const
{
    QByteArray bytes;
    if (!loadEncryptedSetting(key, bytes)) {
        return QString();
    }
    const int zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
}

void XoqSettingsStore::saveValueSetting(const QString &key, qint32 value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(kStreamVersion);
    stream << QByteArray::number(value);
    saveEncryptedSetting(key, bytes);
}

// Reads back one value of the toolkit's stream form from an encrypted setting.
template <typename T> bool XoqSettingsStore::loadStreamed(const QString &key, T &value) const
{
    QByteArray bytes;
    if (!loadEncryptedSetting(key, bytes)) {
        return false;
    }
    QDataStream stream(bytes);
    stream.setVersion(kStreamVersion);
    stream >> value;
    return true;
}

QDataStream &readLanguageFromStream(QDataStream &a_stream, int &a_value)
{
    QByteArray digits;
    a_stream >> digits;
    a_value = digits.toInt(nullptr, 10);
    return a_stream;
}

bool XoqSettingsStore::loadValueSetting(const QString &key, qint32 &value) const
{
    QByteArray bytes;
    if (!loadEncryptedSetting(key, bytes)) {
        return false;
    }
    QDataStream stream(bytes);
    stream.setVersion(kStreamVersion);
    readLanguageFromStream(stream, value);
    return true;
}

bool XoqSettingsStore::loadValueSetting(const QString &key, QLocale &locale) const
{
    QString name;
    if (!loadStreamed(key, name)) {
        return false;
    }
    locale = QLocale(name);
    return true;
}
