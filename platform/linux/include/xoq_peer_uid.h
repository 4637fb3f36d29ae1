#ifndef XOQ_PEER_UID_H
#define XOQ_PEER_UID_H
// Who is at the other end of a local TCP connection: the owner of the peer's socket, found in the
// kernel's socket tables (sock_diag over netlink), in place of the peer credentials that only
// local (Unix) sockets carry.

#include <sys/types.h>

namespace XoqPeerUid {

// The uid owning the far end of the connected TCP socket fd, looked up in this network
// namespace by the connection's exact addresses and ports. False when no such socket is found
// (the peer has gone, fd is no TCP connection, or the tables cannot be read).
bool ofConnection(int fd, uid_t *uid);

} // namespace XoqPeerUid

#endif
