#ifndef XOQ_STREAM_SEAL_H
#define XOQ_STREAM_SEAL_H

#include <cstddef>

#include "xoq_stream_crypt_thread.h"

class XoqKey;

// The sealing thread's work: each job's packet becomes a frame, its header and the packet
// encrypted with the stream key. A BF_CBC key encrypts the run in one call that runs the
// packets' chains side by side. A packet that cannot be encrypted, or whose ciphertext would not
// fit a frame, leaves its job's outSize 0.
void xoqSealStreamRun(XoqKey &key, XoqStreamCryptThread::Job *jobs, size_t count);

#endif
