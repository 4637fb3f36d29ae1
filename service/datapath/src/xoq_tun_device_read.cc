/*
 * Drains a TUN descriptor through one reused buffer, handing each packet to a callback until a
 * packet or byte budget is met or the read would block.
 */
#include "xoq_tun_device_read.h"

#include <errno.h>
#include <unistd.h>

#include "xoq_tuntap.h"

ssize_t xoqTunReadBatch(int fd, uint8_t *buffer, size_t size, size_t maxPackets, size_t maxBytes,
                        const XoqTunPacketTaker &take)
{
    ssize_t packets = 0;
    size_t bytes = 0;
    // The bytes are checked before each read, so the last packet may overshoot: with maxBytes 3000
    // and packets of 1400, three are taken, 4200 bytes.
    while (size_t(packets) < maxPackets && bytes < maxBytes) {
        const ssize_t got = read(fd, buffer, size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && errno == EAGAIN) {
            break;
        }
        if (got < 0) {
            TunTap::reportReadError(errno);
        }
        // Zero bytes is no packet but a hung-up descriptor; it must not be read again.
        if (got <= 0) {
            return -1;
        }
        // The next read overwrites the buffer, so the callback must copy what it keeps.
        take(buffer, size_t(got));
        ++packets;
        bytes += size_t(got);
    }
    return packets;
}
