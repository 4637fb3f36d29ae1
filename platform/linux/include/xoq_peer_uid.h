#ifndef XOQ_PEER_UID_H
#define XOQ_PEER_UID_H
// Who is at the other end of a local (Unix) stream socket: the uid the kernel recorded when the
// peer connected or listened (SO_PEERCRED). It is the peer's, not the one of whoever holds the
// socket now, and it stays known after the peer has closed, so a caller that sends and hangs up
// at once is still seen for what it is.

#include <sys/types.h>

namespace XoqPeerUid {

// The uid at the far end of the connected Unix socket fd. False when fd is no connected Unix
// socket or the kernel gives no credentials.
[[nodiscard]] bool ofConnection(int fd, uid_t *uid);

} // namespace XoqPeerUid

#endif
