/*
 * Maps payload fields to their JSON names and says which of them a command accepts. Two tables,
 * built on first use and then unchanged, hold this: one from field to name, one from command to
 * field list. A new field needs an entry in the first before toString can name it, and in the
 * second before isParamAllowed accepts it.
 */
#include "xoq_json_params.h"

#include <QDebug>
#include <QList>
#include <QMap>

#include <stdexcept>

namespace {

const QMap<XoqJsonParams::Params, QString> &paramsName()
{
    using P = XoqJsonParams;
    static const QMap<XoqJsonParams::Params, QString> table{
        {P::Value, QStringLiteral("value")},
        {P::StateName, QStringLiteral("state_name")},
        {P::ReadBytes, QStringLiteral("read_bytes")},
        {P::WriteBytes, QStringLiteral("write_bytes")},
        {P::Message, QStringLiteral("message")},
        {P::Address, QStringLiteral("address")},
        {P::Port, QStringLiteral("port")},
        {P::User, QStringLiteral("user")},
        {P::Password, QStringLiteral("password")},
        {P::Disconnect, QStringLiteral("disconnect")},
        {P::ReadPackage, QStringLiteral("read_package")},
        {P::WritePackage, QStringLiteral("write_package")},
        {P::LastConnection, QStringLiteral("last_connection")},
        {P::Gateway, QStringLiteral("gateway")},
        {P::UpstreamSocket, QStringLiteral("upstream_socket")},
        {P::Host, QStringLiteral("host")},
    };
    return table;
}

const QMap<XoqCommand, QList<XoqJsonParams::Params>> &commandParams()
{
    using P = XoqJsonParams;
    static const QList<P::Params> credentials{P::Address, P::Port, P::User, P::Password,
                                              P::Disconnect};
    // An empty list and a missing command both refuse every field, but they log different
    // warnings.
    static const QMap<XoqCommand, QList<XoqJsonParams::Params>> table{
        {CmdAuthorize, credentials},
        {CmdConnection, credentials},
        {CmdGetStates, {}},
        {CmdGetUserData, {}},
        {CmdGetLastConnectionData, {}},
        {CmdLastConnectionParams, {P::LastConnection}},
        {CmdCreateAndroidTunnel, {P::Address, P::Gateway, P::UpstreamSocket}},
        {CmdTapDriver, {P::Value}},
        {CmdPingServer, {P::Host, P::Port}},
        {CmdSendServerData, {}},
    };
    return table;
}

} // namespace

// The reference points into the static table, so callers may keep it while the program runs.
const QString &XoqJsonParams::toString(Params param)
{
    const auto &table = paramsName();
    const auto it = table.constFind(param);
    if (it == table.constEnd()) {
        throw std::runtime_error("Unknown XoqJsonParams. Add his to paramsName!");
    }
    return it.value();
}

// For CmdPingServer, Port gives true and User gives false without a warning; CmdGetStates is
// refused for its empty list, CmdStats because it has no entry.
bool XoqJsonParams::isParamAllowed(XoqCommand cmd, Params param)
{
    const auto &table = commandParams();
    const auto it = table.constFind(cmd);
    if (it == table.constEnd()) {
        qWarning() << "Unknown XoqJsonParams. Maybe add his to paramsName?";
        return false;
    }
    if (it->isEmpty()) {
        // Here value() yields an empty name for a command without one, where commandToString would
        // throw.
        qWarning() << "Something wrong params list for command:" << cmdStrings().value(cmd)
                   << "is empty!";
        return false;
    }
    return it->contains(param);
}
