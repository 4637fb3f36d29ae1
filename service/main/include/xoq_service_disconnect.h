#ifndef XOQ_SERVICE_DISCONNECT_H
#define XOQ_SERVICE_DISCONNECT_H
// The program's `disconnect`: ends the user's Connect exactly as the user's Disconnect does, for
// uninstall and the package's removal. Where the service runs it is asked on its command
// channel, as root, and followed until it says Disconnected; where none runs, the stored
// request goes and any guard a run left behind is lowered.

#include <QString>

#include "xoq_user_request.h"

namespace XoqServiceDisconnect {

// How long a running service has to say it is Disconnected: beyond its own stop's time-out.
constexpr int kDefaultTimeoutMs = 30000;

// 0 once the Connect is ended; -1 with the reason in *error otherwise. event names who ends it
// (the user, uninstall, the package's removal), for the owner of the request and the log.
[[nodiscard]] int run(const QString &channelPath, const QString &lastRequestPath,
                      XoqUserRequest::Event event, int timeoutMs, QString *error);

} // namespace XoqServiceDisconnect

#endif
