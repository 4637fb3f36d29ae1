#ifndef XOQ_SERVICE_CONFIG_H
#define XOQ_SERVICE_CONFIG_H
// The service's time-outs, intervals and command-channel socket, read once at start from its
// settings file (the socket's place is the Linux layer's). The defaults are the product's; tests
// and deployments shorten or move them.

#include "xoq_cmd_channel_path.h"
#include "xoq_cmd_connection.h"

#include <QString>

#include <sys/types.h>

class QSettings;

struct XoqServiceConfig {
    // Service request and address request each wait this long for the node's answer.
    int serviceTimeoutMs = 10000;
    // A working stream without a keep-alive answer for this long counts as lost.
    int keepAliveMs = 10000;
    // Pause between a keep-alive answer and the next probe.
    int keepAliveIntervalMs = 10000;
    // Request time-out of the session with the control servers and the node.
    int sessionTimeoutMs = 10000;
    // How long the servers-list command waits for the node list.
    int nodeListTimeoutMs = 15000;
    int statsIntervalMs = 500;
    // An unreachable node is tried again after a pause that starts here, doubles with every
    // further attempt up to the cap and starts again once the node gives an address.
    int reconnectPauseMs = 1000;
    int reconnectPauseMaxMs = 30000;
    // How long a stop waits for the orderly disconnect before the process goes all the same;
    // below the unit's stop time-out, so systemd never has to kill it.
    int stopTimeoutMs = 10000;
    // The command channel's socket; its folder is made or checked at start.
    QString channelPath = XoqCmdChannelPath::socketPath();
    // Unsent bytes a command connection may hold before it is closed.
    qint64 cmdMaxQueuedBytes = XoqCmdConnection::kDefaultMaxQueued;
    // Port of every control server; fixed by the provider's deployment.
    quint16 cdbPort = 80;
    // The file that keeps the user's Connect across runs; empty keeps nothing (the program's
    // entry names the one in the data folder).
    QString lastRequestPath;
    // Besides root, the one user whose programs may use the command channel; none by default.
    uid_t allowedUid = uid_t(-1);

    // Missing or unusable values keep their defaults (a warning names the key).
    static XoqServiceConfig fromSettings(const QSettings &settings);
};

#endif
