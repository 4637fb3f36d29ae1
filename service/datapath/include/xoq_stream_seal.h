#ifndef XOQ_STREAM_SEAL_H
#define XOQ_STREAM_SEAL_H

#include <cstddef>

#include "xoq_stream_crypt_thread.h"

class XoqKey;

// The sealing thread's work: each job's packet becomes a frame, its header and the packet
// encrypted with the stream key, the whole run in one call of the key's (which runs the packets'
// chains side by side where the key type can). A packet that cannot be encrypted, or whose
// ciphertext would not fit a frame, leaves its job's outSize 0.
void xoqSealStreamRun(XoqKey &key, XoqStreamCryptThread::Job *jobs, size_t count);

// The opening thread's work: each job's frame payload decrypted with the stream key into its
// out, outSize the plaintext's length (0 when it could not be decrypted).
void xoqOpenStreamRun(XoqKey &key, XoqStreamCryptThread::Job *jobs, size_t count);

#endif
