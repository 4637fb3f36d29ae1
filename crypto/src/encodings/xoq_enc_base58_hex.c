/* "0x" hexadecimal hash texts carried through base58. */
#include "xoq_enc_base58.h"

#include <assert.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>

#include "xoq_log.h"
#include "xoq_strconv.h"

/* Converts between "0x" hexadecimal text and base58 text, and parses a 32-byte hash from
   hexadecimal. Both string converters go through a temporary byte buffer that they free
   themselves, and the text they return is heap memory that the caller frees. The hash parser
   chains the two directions, hexadecimal to base58 and base58 back to bytes, and accepts the text
   only if exactly 32 bytes come out. */
#define LOG_TAG "xoq_enc_base58"

char *xoq_enc_base58_from_hex_str(const char *text)
{
    if (text == NULL) {
        return NULL;
    }
    const size_t length = strlen(text);
    if (length < 3 || text[0] != '0' || text[1] != 'x') {
        return NULL;
    }
    /* Two digits make one byte, so a 66-character text gets 34 bytes of room for its 32. */
    uint8_t *bytes = calloc(1, length / 2 + 1);
    if (bytes == NULL) {
        return NULL;
    }
    /* An odd digit count or a non-digit converts to no bytes, which gives no text. */
    const size_t count = xoq_hex2bin(bytes, text + 2, length - 2) / 2;
    char *out = xoq_enc_base58_encode_to_str(bytes, count);
    free(bytes);
    return out;
}

char *xoq_enc_base58_to_hex_str(const char *text)
{
    if (text == NULL) {
        return NULL;
    }
    const size_t length = strlen(text);
    /* A base58 character yields at most one byte, so 7 characters can never reach the 8 bytes
       required below. */
    if (length <= 7) {
        return NULL;
    }
    uint8_t *bytes = calloc(1, 2 * length + 2);
    if (bytes == NULL) {
        return NULL;
    }
    const size_t count = xoq_enc_base58_decode(text, bytes);
    char *out = NULL;
    /* The allocation comes last in the condition, so a refused size allocates nothing and out
       stays NULL. For 32 bytes it takes 67: the prefix, 64 digits and the terminator. */
    if (count >= 8 && count % 8 == 0 && (out = malloc(2 * count + 3)) != NULL) {
        out[0] = '0';
        out[1] = 'x';
        xoq_bin2hex(out + 2, bytes, count);
        out[2 * count + 2] = '\0';
    }
    free(bytes);
    return out;
}

enum { HASH_SIZE = 32 };
#define HEX_DIGITS "0123456789abcdefABCDEF"

static void log_wrong_size(const char *text, size_t size)
{
    xoq_log_write(LOG_TAG, XOQ_LOG_ERROR,
                  "Wrong hash format: can't parse \"%s\", decoded size %zd when expected %zd", text,
                  (ssize_t)size, (ssize_t)HASH_SIZE);
}

int xoq_enc_base58_hash_parse(const char *text, uint8_t hash[32])
{
    /* With NDEBUG the assert vanishes, and the check after it still turns a NULL hash into -1. */
    assert(hash != NULL);
    if (text == NULL || hash == NULL) {
        return -1;
    }
    /* The conversion below is quadratic in the text and only one length can give a hash, so a
     * text of any other length is judged by its length alone. */
    const size_t length = strlen(text);
    if (length != 2 + 2 * HASH_SIZE) {
        /* Only well-formed hexadecimal of the wrong size is logged, such as "0x" with 40 digits,
           reported as size 20; other malformed text fails silently. The guard keeps the
           subtraction from wrapping on texts shorter than 2. */
        const size_t digits = length >= 2 ? length - 2 : 0;
        if (text[0] == '0' && text[1] == 'x' && digits > 0 && digits % 2 == 0 &&
            strspn(text + 2, HEX_DIGITS) == digits) {
            log_wrong_size(text, digits / 2);
        }
        return -1;
    }
    char *b58 = xoq_enc_base58_from_hex_str(text);
    if (b58 == NULL) {
        return -1;
    }
    const size_t b58_length = strlen(b58);
    uint8_t *bytes = calloc(1, XOQ_ENC_BASE58_DECODE_SIZE(b58_length));
    int result = -1;
    if (bytes != NULL) {
        const size_t size = xoq_enc_base58_decode(b58, bytes);
        /* The caller's hash is written only here, so it keeps its old contents on each -1. */
        if (size == HASH_SIZE) {
            memcpy(hash, bytes, HASH_SIZE);
            result = 0;
        } else {
            log_wrong_size(text, size);
        }
    }
    free(bytes);
    free(b58);
    return result;
}
