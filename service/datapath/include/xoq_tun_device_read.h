#ifndef XOQ_TUN_DEVICE_READ_H
#define XOQ_TUN_DEVICE_READ_H

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>

// One packet read from the device: its bytes, valid only during the call.
using XoqTunPacketTaker = std::function<void(const uint8_t *ip, size_t size)>;

// Reads what the non-blocking TUN descriptor fd holds, one whole packet per read, into buffer
// (size bytes) and hands each packet to take, until the device is empty or maxPackets packets or
// maxBytes bytes are read. Returns the packets read (0 when none was there after all), or -1 when
// a read fails or the descriptor hung up; the packets before a failure were handed on.
ssize_t xoqTunReadBatch(int fd, uint8_t *buffer, size_t size, size_t maxPackets, size_t maxBytes,
                        const XoqTunPacketTaker &take);

#endif
