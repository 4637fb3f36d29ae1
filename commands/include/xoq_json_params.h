#ifndef XOQ_JSON_PARAMS_H
#define XOQ_JSON_PARAMS_H
// JSON keys of the command parameters, and which parameters a command may carry.

#include "xoq_command.h"

#include <QString>

class XoqJsonParams {
  public:
    enum Params : qint32 {
        Value = 0,
        StateName = 1,
        ReadBytes = 2,
        WriteBytes = 3,
        Message = 4,
        Address = 5,
        Port = 6,
        User = 7,
        Password = 8,
        Disconnect = 9,
        ReadPackage = 10,
        WritePackage = 11,
        LastConnection = 12,
        Gateway = 13,
        UpstreamSocket = 14,
        // 15 is not a parameter.
        Host = 16,
    };

    // The key of a parameter. Throws std::runtime_error for an id the table lacks: only a
    // programming error can pass one.
    static const QString &toString(Params param);

    // Whether the command may carry the parameter. False, with a warning, for a command without a
    // list or with an empty one.
    static bool isParamAllowed(XoqCommand cmd, Params param);
};

#endif
