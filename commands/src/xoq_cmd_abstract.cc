/*
 * Turns a command id and an optional JSON payload into message text, and reads the id back from a
 * received document. Sending ends in a signal, so delivery is left to whoever is connected to it.
 * Incoming payloads enter through handleFrom, which notes the origin and then calls handle.
 */
#include "xoq_cmd_abstract.h"

#include <QDebug>

#include <stdexcept>

XoqCmdAbstract::XoqCmdAbstract(XoqCommand a_cmd, bool a_isResult, QObject *parent)
    : QObject(parent), m_isResult(a_isResult), m_cmd(a_cmd)
{
    xoqRegisterCmdOrigin();
}

QString XoqCmdAbstract::commandToString(XoqCommand a_cmd)
{
    const auto &table = cmdStrings();
    const auto it = table.constFind(a_cmd);
    if (it == table.constEnd()) {
        throw std::runtime_error("Unknown XoqCommand. Add his to cmdStrings!");
    }
    return it.value();
}

XoqCommand XoqCmdAbstract::stringToCommand(const QString &name)
{
    const auto &table = cmdStrings();
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        if (it.value() == name) {
            return it.key();
        }
    }
    return CmdUnknown;
}

// A document that is no object or lacks the field gives CmdNone; a name missing from the table, or
// a value that is not a string, gives CmdUnknown.
XoqCommand XoqCmdAbstract::getCommand(const QJsonDocument &doc)
{
    const QJsonObject obj = doc.object();
    if (!obj.contains(QLatin1String("command"))) {
        qCritical() << "Not found command field";
        return CmdNone;
    }
    return stringToCommand(obj.value(QLatin1String("command")).toString());
}

QByteArray XoqCmdAbstract::buildMessage(XoqCommand a_cmd, bool a_isResult,
                                        const QJsonObject *payload)
{
    QJsonObject msg{{QStringLiteral("command"), commandToString(a_cmd)}};
    if (payload) {
        msg.insert(a_isResult ? QStringLiteral("result") : QStringLiteral("params"), *payload);
    }
    // Indented output ends in "}" and a line end, so one more line end from the frame writer
    // completes the terminator the cutter looks for.
    return QJsonDocument(msg).toJson(QJsonDocument::Indented);
}

void XoqCmdAbstract::handleFrom(const QJsonObject *payload, XoqCmdOrigin a_origin)
{
    m_origin = a_origin;
    handle(payload);
    // The origin is set only while handle runs; an answer sent later needs its own copy.
    m_origin = nullptr;
}

XoqCommand XoqCmdAbstract::commandId() const
{
    return m_cmd;
}

void XoqCmdAbstract::sendCmd(const QJsonObject *payload)
{
    emit send(buildMessage(m_cmd, m_isResult, payload));
}

void XoqCmdAbstract::sendCmdWithFile(const QJsonObject *payload, const XoqCmdFile &file)
{
    if (!file.isOpen()) {
        sendCmd(payload);
        return;
    }
    emit sendWithFile(buildMessage(m_cmd, m_isResult, payload), file);
}
