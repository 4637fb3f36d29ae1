/* AES-256-CBC over whole blocks. The previous ciphertext block is kept in a local, so in and
 * out may be the same buffer. */
#include "xoq_iaes_internal.h"

#include <string.h>

/* Chains the AES-256 block functions over a buffer. Each call converts the key to words, starts
   the chain from iv and walks the input 16 bytes at a time; encryption feeds each result into the
   next block, while decryption expands its schedule once and XORs with the previous ciphertext.
   The caller's iv is copied and left unchanged, so continuing a message needs its last ciphertext
   block as the next iv. */
static void xor_block(uint8_t *dst, const uint8_t *a, const uint8_t *b)
{
    for (int i = 0; i < 16; i++) {
        dst[i] = a[i] ^ b[i];
    }
}

void iaes256_cbc_encrypt_blocks(const void *in, void *out, const uint8_t iv[16], int32_t length,
                                const uint8_t key[32])
{
    uint32_t words[8];
    uint8_t chain[16];
    const uint8_t *src = in;
    uint8_t *dst = out;
    xoq_iaes256_key_words(words, key);
    memcpy(chain, iv, 16);
    /* The length test comes first so that length - 16 cannot overflow for a very negative length.
       A tail is ignored: 40 bytes process offsets 0 and 16 and leave the last 8 output bytes
       untouched. */
    for (int32_t i = 0; length >= 16 && i <= length - 16; i += 16) {
        xor_block(chain, chain, src + i);
        iaes256_encrypt_block(chain, chain, words);
        memcpy(dst + i, chain, 16);
    }
    explicit_bzero(words, sizeof(words));
}

void iaes256_cbc_decrypt_blocks(const void *in, void *out, const uint8_t iv[16], int32_t length,
                                const uint8_t key[32])
{
    uint32_t words[8], schedule[60];
    uint8_t chain[16], cipher[16], plain[16];
    const uint8_t *src = in;
    uint8_t *dst = out;
    xoq_iaes256_key_words(words, key);
    iaes256_decrypt_key_expand(words, schedule);
    memcpy(chain, iv, 16);
    for (int32_t i = 0; length >= 16 && i <= length - 16; i += 16) {
        memcpy(cipher, src + i, 16);
        iaes256_decrypt_block(cipher, plain, schedule);
        xor_block(dst + i, plain, chain);
        memcpy(chain, cipher, 16);
    }
    explicit_bzero(words, sizeof(words));
    explicit_bzero(schedule, sizeof(schedule));
    explicit_bzero(plain, sizeof(plain));
}
