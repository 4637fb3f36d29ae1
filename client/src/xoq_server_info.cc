/*
 * Describes a VPN server and converts it to and from JSON. A location is an index into a fixed
 * name table, and JSON carries the name, so toJSON() and fromJSON() meet in that table. Reading
 * first checks that the needed keys are present, then fills the fields; an array is read entry by
 * entry and stops at the first bad one.
 */
#include "xoq_server_info.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonValue>

#include <cmath>

namespace {

// The position is the location value, so reordering changes the meaning of stored numbers. Entries
// that differ only in case are separate locations: "GERMANY" is 3 and "Germany" is 10.
const char *const kLocationNames[] = {
    "UNKNOWN", "ENGLAND", "FRANCE",      "GERMANY",   "USA",     "NETHERLANDS",
    "RUSSIA",  "UKRAINE", "Netherlands", "Singapore", "Germany",
};
constexpr int kLocationCount = int(sizeof kLocationNames / sizeof kLocationNames[0]);

// JSON numbers are doubles: only an integral value within 64 bits counts, and its low 16 bits
// are the port (so -1 is 65535 and 70000 is 4464).
quint16 portFromJson(const QJsonValue &value)
{
    const double d = value.toDouble();
    // The bound lies just under 2^63, about 9.22e18, so the conversion to qint64 below cannot
    // overflow. A value that fails gives port 0.
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) >= 9.2e18) {
        return 0;
    }
    return quint16(quint64(qint64(d)) & 0xffffu);
}

void registerServerInfoTypes()
{
    // Lets both types be passed through queued signals and stored in a QVariant by name.
    qRegisterMetaType<XoqServerInfo>("XoqServerInfo");
    qRegisterMetaType<XoqServerInfoList>("XoqServerInfoList");
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerServerInfoTypes)

bool operator==(const XoqServerInfo &a, const XoqServerInfo &b)
{
    // Name and location do not count: the same endpoint under two names is equal.
    return a.address == b.address && a.address6 == b.address6 && a.port == b.port;
}

QString XoqServerInfo::locationName(XoqServerLocation location)
{
    if (location < 0 || location >= kLocationCount) {
        return QString();
    }
    return QString::fromLatin1(kLocationNames[location]);
}

XoqServerLocation XoqServerInfo::locationByExactName(const QString &name)
{
    // Matching is case-sensitive. No match gives 0, the same value as "UNKNOWN", so callers cannot
    // tell the two apart.
    for (int i = 0; i < kLocationCount; ++i) {
        if (name == QLatin1String(kLocationNames[i])) {
            return i;
        }
    }
    return 0;
}

XoqServerLocation XoqServerInfo::stringToLocation(const QString &text)
{
    // Upper-casing limits the match to the capital entries: "Germany" gives 3 here, while
    // locationByExactName() gives 10.
    const XoqServerLocation location = locationByExactName(text.toUpper());
    if (location == 0) {
        qWarning() << "Unknown location" << text;
    }
    return location;
}

bool XoqServerInfo::isJSONValid(const QJsonObject &obj)
{
    // One address family is enough. Only the port's type is checked; a name or address that is not
    // a string is read as empty later.
    const bool hasAddress = obj.contains("Address") || obj.contains("Address6");
    return hasAddress && obj.contains("Name") && obj.value("Port").isDouble();
}

bool XoqServerInfo::fromJSON(const QJsonObject &obj, XoqServerInfo &out)
{
    if (!isJSONValid(obj)) {
        qWarning() << "Invalid json object";
        return false;
    }
    out.address = obj.value("Address").toString();
    out.address6 = obj.value("Address6").toString();
    out.port = portFromJson(obj.value("Port"));
    out.name = obj.value("Name").toString();
    // Asked after the other fields are filled, since isAuto() judges the object itself. An
    // automatic entry has no location, whatever the JSON says.
    out.location = out.isAuto() ? 0 : locationByExactName(obj.value("Location").toString());
    return true;
}

bool XoqServerInfo::fromJSON(const QJsonArray &array, XoqServerInfoList &out)
{
    for (const QJsonValue &value : array) {
        if (!value.isObject()) {
            qCritical() << "Error parse QJsonValue to QJsonObject";
            return false;
        }
        XoqServerInfo server;
        if (!fromJSON(value.toObject(), server)) {
            return false;
        }
        // Appends to what the list already holds. When a later entry fails, those before it stay
        // in the list, so a caller must not take a false result for an unchanged list.
        out.append(server);
    }
    return true;
}

QJsonObject XoqServerInfo::toJSON(const XoqServerInfo &server)
{
    QJsonObject obj;
    obj.insert("Address", server.address);
    obj.insert("Address6", server.address6);
    obj.insert("Port", int(server.port));
    obj.insert("Name", server.name);
    // The exact spelling is written, so the case-sensitive lookup in fromJSON() finds the same
    // index again.
    obj.insert("Location", locationName(server.location));
    return obj;
}
