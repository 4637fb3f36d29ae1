#ifndef XOQ_TESTS_COMMAND_ANSWERS_H
#define XOQ_TESTS_COMMAND_ANSWERS_H
// The service's answers as the window's command objects receive them: a command's result (or,
// with an "error" member, its error) handed to the controller as one framed message.

#include "xoq_json_cmd_controller.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace xoq_test {

inline void deliverAnswer(XoqJsonCmdController &controller, const char *command,
                          const QJsonObject &result)
{
    const QJsonObject msg{{"command", command}, {"result", result}};
    controller.handleCmd(QJsonDocument(msg).toJson());
}

inline QJsonObject errorAnswer(int code, const char *message)
{
    return {{"error", QJsonObject{{"code", code}, {"message", message}}}};
}

} // namespace xoq_test

#endif
