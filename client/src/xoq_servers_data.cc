/*
 * Holds the server list as a Qt list model together with the index of the current server. Adding
 * goes through insertRows() and setData(), so attached views follow, and the first server added
 * without a selection becomes current. Every way of selecting ends in setCurrentServer(int), which
 * stores the index and announces the new name. A server reported by the service without a name is
 * remembered until takeServerFromService() finds its address and port in the list.
 */
#include "xoq_servers_data.h"

#include <QDebug>

#include "xoq_gui_tables.h"
#include "xoq_shared.h"

namespace {

QString nameForLog(const XoqServerInfo *server)
{
    return server ? server->name : QStringLiteral("null");
}

} // namespace

XoqServersData::XoqServersData(QObject *parent) : QAbstractListModel(parent) {}

XoqServersData *XoqServersData::instance()
{
    return XoqShared<XoqServersData>::get("XoqServersData");
}

void XoqServersData::addServer(const XoqServerInfo &server)
{
    const int row = rowCount();
    // Inserts a blank row first and then fills it, so views receive rowsInserted followed by
    // dataChanged and may briefly read an empty name.
    insertRows(row, 1);
    setData(index(row, 0), QVariant::fromValue(server), Qt::EditRole);
    // Without a selection the first row is chosen, and currentServerNameChanged goes out before
    // serverAdded.
    if (m_currentIndex == -1) {
        setCurrentServer(0);
    }
    emit serverAdded(server);
}

void XoqServersData::addServer(XoqServerLocation location, const QString &name,
                               const QString &address, quint16 port)
{
    XoqServerInfo server;
    server.location = location;
    server.name = name;
    server.address = address;
    server.port = port;
    addServer(server);
}

// Views learn of the clear through the model reset as well as through serversCleared, so that
// none of them keeps rows that no longer exist.
void XoqServersData::clearServerList()
{
    beginResetModel();
    m_servers.clear();
    endResetModel();
    // Done after the reset, so slots of the name signal already find the list empty.
    setCurrentServer(-1);
    emit serversCleared();
}

const XoqServerInfo *XoqServersData::currentServer() const
{
    // Points into the list itself: do not keep it across a call that adds, removes or clears
    // servers. It is null when the index names no row.
    return isRow(m_currentIndex) ? &m_servers[m_currentIndex] : nullptr;
}

QString XoqServersData::currentServerName() const
{
    const XoqServerInfo *server = currentServer();
    return server ? server->name : QString();
}

bool XoqServersData::isCurrentServerAuto() const
{
    const XoqServerInfo *server = currentServer();
    return server && server->isAuto();
}

QString XoqServersData::locationIcon(const QString &upperName)
{
    const QHash<QString, QString> &codes = XoqGuiTables::countryCodes();
    QString code;
    // The name is looked up part by part between the dots, and the last part with a known code
    // wins. The keys are compared as given, so callers pass the name in upper case.
    for (const QString &part : upperName.split('.', Qt::SkipEmptyParts)) {
        const auto found = codes.constFind(part);
        if (found != codes.constEnd()) {
            code = found.value();
        }
    }
    return code.isEmpty() ? QString() : QStringLiteral("://country/") + code + ".png";
}

int XoqServersData::rowCount(const QModelIndex &) const
{
    return m_servers.size();
}

QVariant XoqServersData::data(const QModelIndex &index, int role) const
{
    // An index from outside, even a default one without a model, gives an empty value and never
    // reaches the list.
    if (index.row() < 0 || index.column() < 0 || !index.model() || !isRow(index.row())) {
        return QVariant();
    }
    const XoqServerInfo &server = m_servers[index.row()];
    if (role == Qt::DisplayRole) {
        return server.name;
    }
    if (role == ImageRole) {
        return server.name.isEmpty() ? QString() : locationIcon(server.name.toUpper());
    }
    return QVariant();
}

bool XoqServersData::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !isRow(index.row()) || role != Qt::EditRole) {
        return false;
    }
    // A value of another type does not fail: it resets the row to a default server.
    m_servers[index.row()] =
        value.canConvert<XoqServerInfo>() ? value.value<XoqServerInfo>() : XoqServerInfo();
    // The icon is derived from the name, so both roles change together.
    emit dataChanged(index, index, {Qt::DisplayRole, ImageRole});
    return true;
}

QMap<int, QVariant> XoqServersData::itemData(const QModelIndex &index) const
{
    return {{Qt::DisplayRole, data(index, Qt::DisplayRole)}, {ImageRole, data(index, ImageRole)}};
}

bool XoqServersData::insertRows(int row, int count, const QModelIndex &)
{
    // A row equal to the size is allowed and means appending.
    if (row < 0 || row > m_servers.size() || count < 1) {
        return false;
    }
    // The last row is inclusive: 3 rows at row 2 are announced as 2 to 4.
    beginInsertRows(QModelIndex(), row, row + count - 1);
    m_servers.insert(row, count, XoqServerInfo());
    endInsertRows();
    return true;
}

// The current index is left as it is: it may then name another row or none.
bool XoqServersData::removeRows(int row, int count, const QModelIndex &)
{
    if (row < 0 || count < 1 || row + count > m_servers.size()) {
        return false;
    }
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_servers.remove(row, count);
    endRemoveRows();
    return true;
}

Qt::ItemFlags XoqServersData::flags(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return Qt::ItemIsEnabled;
    }
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

int XoqServersData::lastRowEqualTo(const XoqServerInfo &server) const
{
    // Searches from the end, so among equal servers the one added last is found. addServer()
    // appends, which makes this the row just added.
    for (int row = m_servers.size() - 1; row >= 0; --row) {
        if (m_servers[row] == server) {
            return row;
        }
    }
    return -1;
}

void XoqServersData::setCurrentServer(int a_serverIndex)
{
    if (a_serverIndex == m_currentIndex) {
        return;
    }
    // The index is not checked against the list; currentServer() treats one out of range as no
    // server. It is stored before the signal, so slots that ask for the current server get the new
    // one.
    m_currentIndex = a_serverIndex;
    emit currentServerNameChanged(currentServerName());
}

void XoqServersData::setCurrentServer(QString a_serverName)
{
    // With several servers of the same name, a current one that already bears it stays selected;
    // otherwise the first match from the top is taken.
    if (a_serverName == currentServerName()) {
        return;
    }
    for (int row = 0; row < m_servers.size(); ++row) {
        if (m_servers[row].name == a_serverName) {
            setCurrentServer(row);
            return;
        }
    }
    qCritical() << "There is no server with name" << a_serverName;
    setCurrentServer(-1);
}

void XoqServersData::setCurrentServer(const XoqServerInfo *a_server)
{
    qDebug() << "Selecting the current server: " << nameForLog(a_server);
    // Null, or a server that is not in the list, clears the selection.
    setCurrentServer(a_server ? lastRowEqualTo(*a_server) : -1);
}

void XoqServersData::setCurrentServerFromService(const XoqServerInfo *a_server)
{
    qDebug() << "Selecting the current server received from the service: " << nameForLog(a_server);
    // Null changes nothing here, unlike in setCurrentServer(), and a server still waiting keeps
    // waiting.
    if (!a_server) {
        return;
    }
    // A newer report replaces the one that was waiting, so an old server cannot be selected later
    // on.
    m_serverFromServiceWaits = false;
    if (a_server->name.isEmpty()) {
        m_waitingFromService = *a_server;
        m_serverFromServiceWaits = true;
        (void)takeServerFromService(); // a list that lacks it yet keeps it waiting
        return;
    }
    int row = lastRowEqualTo(*a_server);
    if (row < 0) {
        // A named server that the list lacks is added. addServer() may select row 0 on the way if
        // nothing was current, so the row is looked up again and selected below.
        addServer(*a_server);
        row = lastRowEqualTo(*a_server);
    }
    setCurrentServer(row);
}

bool XoqServersData::takeServerFromService()
{
    if (!m_serverFromServiceWaits) {
        return false;
    }
    // The waiting server has no name, so address and port identify it; address6 is not compared,
    // unlike in lastRowEqualTo().
    const int row = rowOf(m_waitingFromService.address, m_waitingFromService.port);
    // Stays waiting, so the call can be repeated once the list has been filled.
    if (row < 0) {
        return false;
    }
    // Cleared before the selection, so a slot of currentServerNameChanged that calls back here
    // finds nothing waiting.
    m_serverFromServiceWaits = false;
    setCurrentServer(row);
    return true;
}

int XoqServersData::rowOf(const QString &address, quint16 port) const
{
    // Searches from the top, so of several rows with this address and port the first is taken.
    for (int row = 0; row < m_servers.size(); ++row) {
        if (m_servers[row].address == address && m_servers[row].port == port) {
            return row;
        }
    }
    return -1;
}
