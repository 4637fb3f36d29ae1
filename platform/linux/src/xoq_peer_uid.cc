#include "xoq_peer_uid.h"

#include <sys/socket.h>

namespace XoqPeerUid {

bool ofConnection(int fd, uid_t *uid)
{
    if (fd < 0 || uid == nullptr) {
        return false;
    }
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) {
        return false;
    }
    // A socket that never connected reports no process; its uid then means nothing.
    if (cred.pid == 0) {
        return false;
    }
    *uid = cred.uid;
    return true;
}

} // namespace XoqPeerUid
