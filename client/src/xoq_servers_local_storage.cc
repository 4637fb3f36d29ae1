/*
 * Keeps a list of servers in a JSON file under the application's data folder and in two forms in
 * memory: the JSON array that gets written and the parsed list that lookups use. Adding or
 * removing a server has to change both forms, after which the whole file is written again. The
 * constructor settles the file path and loads a file that is already there; without a path, load
 * and save report an open failure. Results come back as int codes, and the changed signal tells
 * listeners that the list is different.
 */
#include "xoq_servers_local_storage.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include "xoq_file_utils.h"
#include "xoq_json_reader.h"

namespace {

// The user's own list: nobody else needs to read it.
constexpr unsigned kFileMode = 0600;

} // namespace

XoqServersLocalStorage::XoqServersLocalStorage(QObject *parent, const QString &fileName)
    : QObject(parent)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Both early returns leave m_filePath empty, which load and save check for before they touch
    // the disk.
    if (folder.isEmpty()) {
        qCritical() << "Writable location cannot be determined";
        return;
    }
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkdir(folder)) {
        qCritical() << "Can't create DataLocation dir";
        return;
    }
    m_filePath = dir.filePath(fileName);
    qDebug() << "Servers list file path:" << m_filePath;
    if (QFile::exists(m_filePath)) {
        // A list that cannot be read is logged by load and starts empty.
        (void)load();
    }
}

int XoqServersLocalStorage::load()
{
    QFile file(m_filePath);
    if (m_filePath.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qWarning() << "Can't open servers list file"
                   << "filepath:" << m_filePath;
        return LoadOpenFailed;
    }
    // Each failure return comes before m_array and m_servers are assigned, so a load that fails
    // here keeps the list held until then.
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        qWarning() << "Serves list file is empty";
        return LoadEmpty;
    }
    const QJsonDocument doc = xoqJsonFromOutside(bytes);
    if (doc.isNull() || !doc.isArray()) {
        qWarning() << "Erorr parse Serves list file to JSON" << doc.isNull() << doc.isArray();
        return LoadNotJsonArray;
    }
    m_array = doc.array();
    m_servers.clear();
    if (!XoqServerInfo::fromJSON(m_array, m_servers)) {
        qCritical() << "Error parse servers list to storage";
    }
    qDebug() << "Loaded" << m_array.size() << (m_array.size() == 1 ? "server" : "servers");
    return Ok;
}

// The file is replaced whole and on the disk, so a failed write (a full disk among them) never
// leaves it cut short or empty: the list kept before stays.
int XoqServersLocalStorage::save()
{
    if (m_filePath.isEmpty()) {
        qWarning() << "No servers list file to write";
        return SaveOpenFailed;
    }
    const QByteArray bytes = QJsonDocument(m_array).toJson(QJsonDocument::Indented);
    if (xoq_file_replace(QFile::encodeName(m_filePath).constData(), bytes.constData(),
                         size_t(bytes.size()), kFileMode) != 0) {
        // errno is copied at once because the logging and string calls below may overwrite it.
        const int why = errno;
        qCritical().noquote() << "Error write servers to file" << m_filePath << ":"
                              << QString::fromLocal8Bit(strerror(why));
        // A full disk, a used-up quota or an I/O error counts as a failed write; another cause,
        // such as EACCES, is reported as a failed open.
        return why == ENOSPC || why == EDQUOT || why == EIO ? SaveWriteFailed : SaveOpenFailed;
    }
    return Ok;
}

bool XoqServersLocalStorage::contains(const XoqServerInfo &server) const
{
    return m_servers.contains(server);
}

void XoqServersLocalStorage::logExists(const XoqServerInfo &server) const
{
    qDebug() << "XoqServer address:" << server.address << " address6:" << server.address6
             << "port:" << server.port << "name:" << server.name
             << "location:" << XoqServerInfo::locationName(server.location) << "already exists";
}

int XoqServersLocalStorage::addServer(const XoqServerInfo &server)
{
    if (contains(server)) {
        logExists(server);
        return AddExists;
    }
    m_array.append(XoqServerInfo::toJSON(server));
    m_servers.append(server);
    // Listeners are told before the file is written, so they hear of the new server even when the
    // returned code is a save error.
    emit changed();
    return save();
}

int XoqServersLocalStorage::removeServer(const XoqServerInfo &server)
{
    const int listIndex = m_servers.indexOf(server);
    if (listIndex < 0) {
        qWarning() << "Server not found";
        return RemoveNotFound;
    }
    m_servers.remove(listIndex);
    // The index moves on only when nothing was removed, because removeAt shifts the later entries
    // down. With A, B, B and B to remove, index 1 is removed twice and no entry is skipped.
    for (int i = 0; i < m_array.size();) {
        XoqServerInfo stored;
        if (XoqServerInfo::fromJSON(m_array.at(i).toObject(), stored) && stored == server) {
            m_array.removeAt(i);
            qDebug() << "Removed from json object";
        } else {
            ++i;
        }
    }
    const int saved = save();
    if (saved != Ok) {
        // Save codes are translated so that the caller can tell a failed removal from a failed
        // add.
        return saved == SaveOpenFailed ? RemoveOpenFailed : RemoveWriteFailed;
    }
    emit changed();
    return Ok;
}

int XoqServersLocalStorage::removeServer(const QString &address, quint16 port)
{
    // Only address and port are filled in, so a stored server is found only if XoqServerInfo's
    // comparison accepts the defaults in the other fields.
    XoqServerInfo server;
    server.address = address;
    server.port = port;
    return removeServer(server);
}

// An edit into a server that is stored already changes nothing, so the old record is not lost.
int XoqServersLocalStorage::editServer(const XoqServerInfo &oldServer,
                                       const XoqServerInfo &newServer)
{
    if (!contains(oldServer)) {
        qWarning() << "Server not found";
        qCritical() << "Server for edit not found";
        return EditNotFound;
    }
    // When old and new compare equal, contains would find the old record itself, so the duplicate
    // check applies only to a server that differs.
    if (newServer != oldServer && contains(newServer)) {
        logExists(newServer);
        return AddExists;
    }
    // An edit is a removal followed by an append, so the server moves to the end of the list, the
    // file is written twice and a full success emits changed three times. Codes from either step
    // are passed on as they are.
    const int removed = removeServer(oldServer);
    if (removed != Ok) {
        return removed;
    }
    const int added = addServer(newServer);
    if (added != Ok) {
        return added;
    }
    emit changed();
    return Ok;
}
