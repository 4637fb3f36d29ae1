/* The SHA3-256 key derivation of the symmetric rows. */
#include "xoq_enc_kdf.h"

#include <string.h>

#include "xoq_keccak.h"

/* Hashes kex and then seed in one sponge run, skipping empty inputs and every step after a failed
   one; the context is wiped either way, and any Keccak error becomes -1. */
int xoq_enc_sha3_derive(uint8_t *out, size_t out_len, const void *kex, size_t kex_size,
                        const void *seed, size_t seed_size)
{
    if ((!kex && kex_size) || (!seed && seed_size) || !out) {
        return -1;
    }
    Keccak_HashContext ctx;
    int rc = Keccak_HashInitialize(&ctx, 1088, 512, (uint32_t)(out_len * 8), KECCAK_SUFFIX_SHA3);
    if (!rc && kex_size) {
        /* Keccak counts in bits, so 32 bytes are passed as 256. */
        rc = Keccak_HashUpdate(&ctx, kex, (uint64_t)kex_size * 8);
    }
    if (!rc && seed_size) {
        rc = Keccak_HashUpdate(&ctx, seed, (uint64_t)seed_size * 8);
    }
    if (!rc) {
        rc = Keccak_HashFinal(&ctx, out);
    }
    explicit_bzero(&ctx, sizeof(ctx));
    return rc ? -1 : 0;
}
