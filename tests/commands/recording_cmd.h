/*
 * Keeps results and errors in arrival order, in separate lists, so a test can check both what
 * arrived and what did not.
 */
#ifndef XOQ_TESTS_RECORDING_CMD_H
#define XOQ_TESTS_RECORDING_CMD_H
// A client command object that records what the dispatcher hands it.

#include "xoq_cmd_client_abstract.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class RecordingCmd : public XoqCmdClientAbstract {
  public:
    explicit RecordingCmd(XoqCommand id) : XoqCmdClientAbstract(id) {}

    struct Error {
        int code;
        QString message;
        QJsonObject payload;
    };
    QList<QJsonObject> results;
    QList<Error> errors;

  protected:
    void handleResult(const QJsonObject &result) override { results.append(result); }
    void handleError(int code, const QString &message) override
    {
        // Copies the object, since only a pointer to it is at hand here; a null pointer is
        // recorded as an empty payload.
        errors.append({code, message, m_currentObject ? *m_currentObject : QJsonObject()});
    }
};

#endif
