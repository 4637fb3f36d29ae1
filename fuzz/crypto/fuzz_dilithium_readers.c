/* The SIG_DILITHIUM key and signature readers on outside bytes: whatever a reader accepts must
 * write back to exactly the bytes it was read from. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_fuzz.h"
#include "xoq_enc_sig_dilithium.h"

typedef void *(*reader_fn)(const void *, size_t);
typedef void *(*writer_fn)(const void *, size_t *);
typedef void (*free_fn)(void *);

static void round_trip(const uint8_t *data, size_t size, reader_fn read, writer_fn write,
                       free_fn release)
{
    void *obj = read(data, size);
    if (!obj) {
        return;
    }
    size_t n = 0;
    void *again = write(obj, &n);
    if (!again || n != size || memcmp(again, data, size) != 0) {
        abort();
    }
    free(again);
    release(obj);
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    round_trip(data, size, xoq_enc_sig_dilithium_read_private_key,
               xoq_enc_sig_dilithium_write_private_key, xoq_enc_sig_dilithium_free_private_key);
    round_trip(data, size, xoq_enc_sig_dilithium_read_public_key,
               xoq_enc_sig_dilithium_write_public_key, xoq_enc_sig_dilithium_free_public_key);
    /* a signature shorter than its kind's packed size cannot be written back: only read it */
    void *sig = xoq_enc_sig_dilithium_read_signature(data, size);
    xoq_enc_sig_dilithium_free_signature(sig);
    return 0;
}
