/*
 * Keeps the client's local data: the settings store, the login and password, and the servers, CDB
 * addresses and texts read from an XML file. The constructor reads the XML first and the stored
 * login data after it. The static functions work on the shared instance, or hand out the shared
 * server and bug report objects. Each XML reader consumes its element up to the end tag, so the
 * loop of its caller goes on with the next sibling.
 */
#include "xoq_data_local.h"

#include <QDebug>
#include <QFile>
#include <QXmlStreamReader>

#include "xoq_bug_report_data.h"
#include "xoq_gui_tables.h"
#include "xoq_server_info.h"
#include "xoq_servers_data.h"
#include "xoq_shared.h"

// A non-null servers object must be fully constructed by now, because addServer is called on it
// while this constructor runs. With null, servers are parsed and then dropped.
XoqDataLocal::XoqDataLocal(const QString &settingsPath, const QString &dataXmlPath,
                           XoqServersData *servers, QObject *parent)
    : QObject(parent), m_store(settingsPath), m_servers(servers)
{
    qDebug() << "[DL] XoqDataLocal Constructor";
    readBuiltInData(dataXmlPath);
    loadAuthorizationData();
}

XoqDataLocal::~XoqDataLocal() = default;

XoqDataLocal *XoqDataLocal::instance()
{
    return XoqShared<XoqDataLocal>::get("XoqDataLocal");
}

QSettings *XoqDataLocal::settings()
{
    return &instance()->m_store.settings();
}

QVariant XoqDataLocal::getSetting(const QString &key)
{
    return instance()->m_store.getSetting(key);
}

void XoqDataLocal::saveSetting(const QString &key, const QVariant &value)
{
    instance()->m_store.saveSetting(key, value);
}

void XoqDataLocal::removeSetting(const QString &key)
{
    instance()->m_store.removeSetting(key);
}

XoqServersData *XoqDataLocal::serversData()
{
    return XoqServersData::instance();
}

XoqBugReportData *XoqDataLocal::bugReportData()
{
    return XoqBugReportData::instance();
}

QString XoqDataLocal::locationPicture(int location)
{
    const QMap<int, QString> &pictures = XoqGuiTables::locationPictures();
    // value() gives an empty string for a location the table lacks, which leads to the default
    // picture under key 0.
    const QString picture = pictures.value(location);
    if (!picture.isEmpty()) {
        return picture;
    }
    qWarning() << "Not found picture for current location. Return default!";
    return pictures.value(0);
}

void XoqDataLocal::loadAuthorizationData()
{
    setLogin(getEncryptedSetting("login").toString());
    setPassword(getEncryptedSetting("password").toString());
}

// The early return on an equal value keeps a slot that writes the value back from looping. Nothing
// is stored until saveAuthorizationData runs.
void XoqDataLocal::setLogin(QString a_login)
{
    if (a_login == m_login) {
        return;
    }
    m_login = a_login;
    emit loginChanged(a_login);
}

void XoqDataLocal::setPassword(QString password)
{
    if (password == m_password) {
        return;
    }
    m_password = password;
    emit passwordChanged(password);
}

void XoqDataLocal::saveAuthorizationData()
{
    saveEncryptedSetting("login", QVariant(m_login));
    // XoqSignUpData reads and writes the same "password" key, so the last one to save decides the
    // stored value.
    saveEncryptedSetting("password", QVariant(m_password));
}

// Moves the first address to the back, and sets cdbIndex to -1 once the round is over. With A, B,
// C and cdbIndex -1, three calls give index 0, 1 and 2 and bring the order back to A, B, C; the
// fourth sets -1 and moves nothing. With one address or none the index is -1 at once.
void XoqDataLocal::rotateCDBList()
{
    const int n = cdbServers.size();
    if (n <= 1 || ++cdbIndex >= n) {
        cdbIndex = -1;
        return;
    }
    cdbServers.append(cdbServers.takeFirst());
}

void XoqDataLocal::readBuiltInData(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "Can't open data.xml from built in resource";
        return;
    }
    qDebug() << "data.xml opened, size " << file.size();
    QXmlStreamReader xml(&file);
    // With another root element, or none, the built-in values stay as they were.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("data")) {
        return;
    }
    while (xml.readNextStartElement()) {
        readDataElement(xml);
    }
}

void XoqDataLocal::readDataElement(QXmlStreamReader &xml)
{
    // The name refers to text inside the reader, so it must not be used once the reader has moved
    // on; the branches below compare or log it before they read.
    const QStringRef name = xml.name();
    if (name == QLatin1String("servers")) {
        readServers(xml);
    } else if (name == QLatin1String("cdb")) {
        cdbServers.append(xml.readElementText());
        qInfo() << "Add CDB address: " << cdbServers.last();
    } else if (name == QLatin1String("network-default")) {
        networkDefault = xml.readElementText();
        qInfo() << "Network defaut: " << networkDefault;
    } else if (name == QLatin1String("title")) {
        title = xml.readElementText();
    } else if (name == QLatin1String("url_site")) {
        urlSite = xml.readElementText();
    } else {
        qDebug() << "[DL] Inside tag 'data' unknown tag " << name;
        // Without the skip, the next readNextStartElement would step into the unknown element or
        // stop at its end tag, which ends the caller's loop early.
        xml.skipCurrentElement();
    }
}

void XoqDataLocal::readServers(QXmlStreamReader &xml)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("server")) {
            readServer(xml);
        } else {
            qDebug() << "[DL] Inside tag 'servers': unknown tag " << xml.name();
            xml.skipCurrentElement();
        }
    }
}

// A server whose port is not a decimal number is left out rather than stopping the program.
void XoqDataLocal::readServer(QXmlStreamReader &xml)
{
    XoqServerInfo server;
    // Starts as true so that a server without a port element is still added, with the port
    // XoqServerInfo starts with.
    bool portOk = true;
    while (xml.readNextStartElement()) {
        const QStringRef name = xml.name();
        if (name == QLatin1String("name")) {
            server.name = xml.readElementText();
        } else if (name == QLatin1String("address")) {
            server.address = xml.readElementText();
        } else if (name == QLatin1String("location")) {
            server.location = XoqServerInfo::stringToLocation(xml.readElementText());
        } else if (name == QLatin1String("port")) {
            server.port = quint16(xml.readElementText().trimmed().toLongLong(&portOk, 10));
        } else {
            qWarning() << "[DL] Inside tag 'server': Unknown tag " << name;
            xml.skipCurrentElement();
        }
    }
    // Checked only after the loop, so the reader has left the server element even when the entry
    // is dropped.
    if (!portOk) {
        qWarning() << "Can't cast port to int from XML file" << server.name;
        return;
    }
    qDebug() << "[DL] Server " << server.name << " added";
    if (m_servers) {
        m_servers->addServer(server);
    }
}
