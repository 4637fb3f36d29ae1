#ifndef XOQ_OAES_H
#define XOQ_OAES_H

/* A small AES library (FIPS 197; 128-, 192- and 256-bit keys) whose CBC or ECB ciphertexts
 * travel in a self-describing container:
 *   "OAES", version 0x01, content type 0x02, mode bits (u16 little-endian), flags (0x01 when
 *   padding was added), 7 zero bytes, the 16-byte IV, then 16 * ceil(n / 16) cipher bytes.
 * A plaintext whose length is not a multiple of 16 is completed with the bytes 1, 2, ..., p.
 * A key blob is "OAES" 0x01 0x01 0x00, the key length, 8 zero bytes, then the key.
 *
 * The context is plain data of a fixed layout (it is stored whole as the OAES key's state).
 * A CBC context chains its messages: each encryption leaves its last cipher block as the IV of
 * the next. Decryption takes mode and IV from the container and leaves the context unchanged.
 * Random keys and IVs come from xoq_random_bytes. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

typedef enum OAES_RET {
    OAES_RET_SUCCESS = 0,
    OAES_RET_ERROR = 1, /* a block, the key expansion or the random source failed */
    OAES_RET_ARG1 = 2,  /* the first argument (always the context) missing or invalid */
    OAES_RET_ARG2 = 3,
    OAES_RET_ARG3 = 4,
    OAES_RET_ARG5 = 6,
    OAES_RET_NOKEY = 7,   /* the context holds no key */
    OAES_RET_BUF = 9,     /* the output buffer is too small */
    OAES_RET_HEADER = 10, /* bad container or key-blob header, or bad padding */
} OAES_RET;

#define OAES_OPTION_ECB 0x0001
#define OAES_OPTION_CBC 0x0002
#define OAES_BLOCK_SIZE 16
#define OAES_HEADER_SIZE 32 /* the container's header and IV */
#define OAES_CONTEXT_SIZE 328

typedef struct oaes_context {
    uint64_t key_length; /* 0, 16, 24 or 32 */
    uint8_t key[32];
    uint64_t expanded_length; /* 16 * round_key_count */
    uint8_t round_keys[240];
    uint64_t round_key_count;    /* 11, 13 or 15; 0 without a key */
    uint64_t key_words;          /* 4, 6 or 8 */
    uint16_t mode;               /* OAES_OPTION_ECB or OAES_OPTION_CBC */
    uint8_t iv[OAES_BLOCK_SIZE]; /* the running IV */
    uint8_t reserved[6];
} oaes_context;

/* oaes_context_new returns a zeroed context in CBC mode with a random IV and no key (release it
 * with oaes_context_free), or NULL when memory or the random source fails. */
oaes_context *oaes_context_new(void) XOQ_WUR;
/* oaes_context_free wipes *ctx, frees it and nulls *ctx: 0; 2 for a NULL pointer. */
OAES_RET oaes_context_free(oaes_context **ctx);
/* oaes_set_mode: OAES_OPTION_ECB (IV zeroed) or OAES_OPTION_CBC with the 16-byte iv, or a random
 * one when iv is NULL. 0; 2 without a context, 3 for another mode, 1 when no random IV came. */
OAES_RET oaes_set_mode(oaes_context *ctx, uint16_t mode, const uint8_t *iv);

/* Key import and export. Import replaces the key: 4 unless the length is 16, 24 or 32 (a blob:
 * 32, 40 or 48 and equal to its key length + 16), 10 for a bad blob header. Export writes the
 * needed length to *len (4 when len is NULL, 7 without a key) and, with out, the key: 9 when the
 * capacity in *len on entry is too small. */
OAES_RET oaes_key_import_raw(oaes_context *ctx, const uint8_t *data, size_t len) XOQ_WUR;
OAES_RET oaes_key_import_blob(oaes_context *ctx, const uint8_t *blob, size_t len) XOQ_WUR;
OAES_RET oaes_key_export_raw(const oaes_context *ctx, uint8_t *out, size_t *len) XOQ_WUR;
OAES_RET oaes_key_export_blob(const oaes_context *ctx, uint8_t *out, size_t *len) XOQ_WUR;
/* oaes_key_random sets a random key of len bytes (16, 24 or 32; else 4; 2 without context). */
OAES_RET oaes_key_random(oaes_context *ctx, size_t len) XOQ_WUR;
OAES_RET oaes_key_random_128(oaes_context *ctx) XOQ_WUR;
OAES_RET oaes_key_random_192(oaes_context *ctx) XOQ_WUR;
OAES_RET oaes_key_random_256(oaes_context *ctx) XOQ_WUR;

/* oaes_encrypt_buffer writes the container of n input bytes to out. *len holds out's capacity on
 * entry and receives the container size; with out NULL it only reports the size (0). 2 without
 * a valid context, 3 for NULL input (n 0 too), 6 for a NULL len, 9 when the capacity is too
 * small, 1 without a key (as for a failing block). In CBC mode the context's IV advances. */
OAES_RET oaes_encrypt_buffer(oaes_context *ctx, const uint8_t *in, size_t n, uint8_t *out,
                             size_t *len) XOQ_WUR;
/* oaes_decrypt_buffer writes the plaintext of an n-byte container to out. *len holds the
 * capacity on entry (at least n - 32) and receives the plaintext length; out NULL: size query
 * (n - 32); out must not overlap in. 2, 3, 6, 9 as above, 7 without a key; 4 when n is below 32 or
 * not a multiple of 16; 10 for a bad header or padding (out then holds unusable bytes). The removed
 * padding bytes are zeroed. */
OAES_RET oaes_decrypt_buffer(const oaes_context *ctx, const uint8_t *in, size_t n, uint8_t *out,
                             size_t *len) XOQ_WUR;

/* One AES block in place: 4 unless len is 16, 7 without a key. */
OAES_RET oaes_block_encrypt(const oaes_context *ctx, uint8_t *block, size_t len) XOQ_WUR;
OAES_RET oaes_block_decrypt(const oaes_context *ctx, uint8_t *block, size_t len) XOQ_WUR;
/* oaes_round: SubBytes, ShiftRows, MixColumns, then XOR round_key (16 bytes), in place. */
void oaes_round(const uint8_t *round_key, uint8_t *block);
/* oaes_ten_rounds: oaes_round with round keys 0 to 9 in turn; 7 without a key. */
OAES_RET oaes_ten_rounds(const oaes_context *ctx, uint8_t *block) XOQ_WUR;
/* oaes_hex_dump writes "%02x " per byte and a line break after every 16th, NUL-terminated.
 * *len: capacity in, needed size (3 n + n / 16 + 1) out; out NULL: size query. 3 for a NULL len,
 * 4 for NULL data, 9 when too small. */
OAES_RET oaes_hex_dump(char *out, size_t *len, const uint8_t *data, size_t data_len) XOQ_WUR;
/* oaes_key_expand fills the round keys from the key (7 without one). */
OAES_RET oaes_key_expand(oaes_context *ctx) XOQ_WUR;
/* oaes_key_clear zeroes the key and everything derived from it; mode and IV stay. */
OAES_RET oaes_key_clear(oaes_context *ctx);
/* oaes_seed returns a number mixed from the UTC time, its milliseconds, a heap address and the
 * process id. Not a secret and not used for keys. */
uint32_t oaes_seed(void);

XOQ_END_DECLS

#endif
