#ifndef XOQ_SERVER_INFO_H
#define XOQ_SERVER_INFO_H

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVector>

// Country of a server: 0 ("UNKNOWN") to 10, see locationName.
using XoqServerLocation = qint32;

struct XoqServerInfo;
using XoqServerInfoList = QVector<XoqServerInfo>;

// One VPN server as the control servers' node list, the service's server list, the built-in data
// and the servers file describe it. The name "Auto" marks the automatic-choice entry.
struct XoqServerInfo {
    QString address;
    QString address6;
    quint16 port = 0;
    QString name;
    XoqServerLocation location = 0;

    bool isAuto() const { return name == QLatin1String("Auto"); }

    // A record object needs "Name", a numeric "Port" and "Address" (or, without it, "Address6").
    static bool isJSONValid(const QJsonObject &obj);
    // Reads one record; false (out untouched) for an object that fails isJSONValid.
    [[nodiscard]] static bool fromJSON(const QJsonObject &obj, XoqServerInfo &out);
    // Appends the records of an array to out; false at the first element that is not a valid
    // record, the records before it staying appended.
    [[nodiscard]] static bool fromJSON(const QJsonArray &array, XoqServerInfoList &out);
    static QJsonObject toJSON(const XoqServerInfo &server);

    // Location number of a name in any case; 0 with a warning for an unknown name.
    static XoqServerLocation stringToLocation(const QString &text);
    // The table's name of a location number, empty outside the table.
    static QString locationName(XoqServerLocation location);
    // The number of a name spelled exactly as in the table, 0 when absent.
    static XoqServerLocation locationByExactName(const QString &name);
};

// Same server: address, IPv6 address and port; name and location take no part.
bool operator==(const XoqServerInfo &a, const XoqServerInfo &b);
inline bool operator!=(const XoqServerInfo &a, const XoqServerInfo &b)
{
    return !(a == b);
}

Q_DECLARE_METATYPE(XoqServerInfo)
Q_DECLARE_METATYPE(XoqServerInfoList)

#endif
