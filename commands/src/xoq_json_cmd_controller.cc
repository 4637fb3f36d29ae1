/*
 * Routes each received message to the one handler registered for its command. handleCmd parses the
 * bytes, finds the id, picks the payload and calls handleFrom with the origin; what the handler
 * sends is passed on through the connections made in addNewHandler. A message that arrives before
 * its handler is added is logged and dropped.
 */
#include "xoq_json_cmd_controller.h"

#include "xoq_cmd_log.h"
#include "xoq_json_reader.h"

#include <QDebug>

namespace {

constexpr int kLoggedNameMax = 64;

// Bytes that are not valid UTF-8: read them as UTF-8 up to the first zero byte when that is
// lossless, else as Latin-1, and parse the UTF-8 of that text.
QJsonDocument parseRecoded(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes.constData(), qstrnlen(bytes.constData(), bytes.size()));
    // A lone byte E9 is not valid UTF-8 and comes back as the three bytes of U+FFFD, so the
    // comparison fails and Latin-1 reads it as "é". A zero byte fails it too, as the text stops
    // there.
    if (text.toUtf8() != bytes) {
        text = QString::fromLatin1(bytes);
    }
    return xoqJsonFromOutside(text.toUtf8());
}

QJsonDocument parseMessage(const QByteArray &bytes)
{
    XoqJsonError err;
    const QJsonDocument doc = xoqJsonFromOutside(bytes, &err);
    if (err.qtError == QJsonParseError::IllegalUTF8String) {
        return parseRecoded(bytes);
    }
    return doc;
}

QJsonObject payloadOf(const QJsonObject &msg)
{
    // "result" wins when both are present; a missing or non-object payload becomes an empty
    // object.
    if (msg.contains(QLatin1String("result"))) {
        return msg.value(QLatin1String("result")).toObject();
    }
    return msg.value(QLatin1String("params")).toObject();
}

} // namespace

XoqJsonCmdController::XoqJsonCmdController(QObject *parent) : QObject(parent) {}

void XoqJsonCmdController::addNewHandler(XoqCmdAbstract *handler)
{
    const XoqCommand id = handler->commandId();
    // The first handler for an id stays; a later one is neither connected nor stored.
    if (getHandler(id)) {
        qCritical() << "Handler for command" << XoqCmdAbstract::commandToString(id)
                    << "already exists";
        return;
    }
    connect(handler, &XoqCmdAbstract::send, this, &XoqJsonCmdController::sendXoqCmd);
    connect(handler, &XoqCmdAbstract::sendTo, this, &XoqJsonCmdController::sendXoqCmdTo);
    connect(handler, &XoqCmdAbstract::sendWithFile, this,
            &XoqJsonCmdController::sendXoqCmdWithFile);
    m_handlers.append(handler);
}

XoqCmdAbstract *XoqJsonCmdController::getHandler(XoqCommand cmd) const
{
    for (XoqCmdAbstract *h : m_handlers) {
        if (h->commandId() == cmd) {
            return h;
        }
    }
    return nullptr;
}

void XoqJsonCmdController::handleCmd(const QByteArray &bytes, XoqCmdOrigin origin)
{
    const QJsonDocument doc = parseMessage(bytes);
    if (doc.isNull()) {
        qCritical() << "Bad command" << XoqCmdLog::describeRaw(bytes);
        return;
    }
    const XoqCommand id = XoqCmdAbstract::getCommand(doc);
    if (id == CmdNone) {
        return;
    }
    // CmdUnknown stands for every unlisted name, so it is not looked up as an id.
    XoqCmdAbstract *handler = id == CmdUnknown ? nullptr : getHandler(id);
    if (!handler) {
        const QString name = doc.object().value(QLatin1String("command")).toString();
        qWarning() << "Not found handler for command " << name.left(kLoggedNameMax);
        return;
    }
    const QJsonObject payload = payloadOf(doc.object());
    // The payload is a local, so a handler that needs it later must copy it.
    handler->handleFrom(&payload, origin);
}
