#ifndef XOQ_CMD_CHANNEL_PATH_H
#define XOQ_CMD_CHANNEL_PATH_H
// Where the command channel lives: a Unix stream socket in a runtime folder that only root
// writes. The folder is XOQ_RUNTIME_DIR when set (tests and development), else
// <XOQ_DATA_ROOT>/YaltoVPN/run when a data root is set (so a test's own data root brings its own
// channel), else the build setting XOQ_RUNTIME_DIR_DEFAULT (/run/YaltoVPN, which the unit's
// RuntimeDirectory= makes). Both programs ask here, so they always meet at the same path.

#include <QString>

namespace XoqCmdChannelPath {

// The runtime folder, without a trailing slash.
QString folder();
// The socket in that folder.
QString socketPath();

// For the service: makes the folder (0755, owned by this process's user) or checks the one that
// is there, refusing a link, a folder owned by anyone else and one whose mode is not 0755. False
// with the reason.
[[nodiscard]] bool prepareFolder(const QString &folder, QString *why);

// For the service: a listening socket at path, readable and writable by every local user (who
// may talk is decided by the peer's credentials on accept). A leftover socket nobody listens on
// is replaced; a live one is not. The descriptor, or -1 with the reason.
[[nodiscard]] int listen(const QString &path, QString *why);

} // namespace XoqCmdChannelPath

#endif
