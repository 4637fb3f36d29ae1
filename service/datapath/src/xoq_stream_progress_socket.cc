// The kernel's own record of the connection; apart from the watch's logic, as linux/tcp.h and
// the C library's netinet/tcp.h do not go in one file.
#include "xoq_stream_progress_watch.h"

#include <cstddef>

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

bool XoqStreamProgressWatch::readSocket(int fd, bool unsentAbove, Sample *sample)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
        size < offsetof(tcp_info, tcpi_notsent_bytes) + sizeof info.tcpi_notsent_bytes) {
        return false;
    }
    sample->waiting = unsentAbove || info.tcpi_unacked > 0 || info.tcpi_notsent_bytes > 0;
    sample->acked = info.tcpi_bytes_acked;
    return true;
}
