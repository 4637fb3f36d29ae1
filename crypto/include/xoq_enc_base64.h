#ifndef XOQ_ENC_BASE64_H
#define XOQ_ENC_BASE64_H

/* base64 of RFC 4648 in the standard (section 4) or URL-safe (section 5) alphabet with "="
 * padding, an unpadded variant, and random base64 texts. No call here keeps state. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

typedef enum xoq_enc_data_type {
    XOQ_ENC_DATA_RAW = 0,        /* binary, no encoding */
    XOQ_ENC_DATA_BASE64 = 1,     /* "A"-"Z", "a"-"z", "0"-"9", "+", "/"; "=" padding */
    XOQ_ENC_DATA_BASE64_URL = 2, /* "A"-"Z", "a"-"z", "0"-"9", "-", "_"; "=" padding */
} xoq_enc_data_type;

/* The base64 length of n bytes: 4 * ceil(n / 3). */
#define XOQ_ENC_BASE64_SIZE(n) ((((n)*4) / 3 + 3) & ~(size_t)3)

/* The most bytes xoq_enc_base64_decode writes for a text of n characters: 3 * ceil(n / 4). */
#define XOQ_ENC_BASE64_DECODE_SIZE(n) ((((n) + 3) / 4) * 3)

/* xoq_enc_base64_encode writes the XOQ_ENC_BASE64_SIZE(n) characters of the base64 of the n
 * bytes of input to out (no terminator) and returns their number; a NULL out writes nothing and
 * returns 0. Input and output may start at the same address only as xoq_random_b64_string uses
 * them (input at the tail). A type other than XOQ_ENC_DATA_BASE64 or XOQ_ENC_DATA_BASE64_URL is a
 * programming error: "Unknown base64 standard" goes to stderr and the process aborts. */
size_t xoq_enc_base64_encode(const void *input, size_t n, char *out, xoq_enc_data_type type);

/* xoq_enc_base64_decode decodes up to n characters of text in the type's alphabet to out and
 * returns the number of bytes written (a NULL out gives 0). Decoding stops quietly at the first
 * "=" or character outside the alphabet; a last group of 2 or 3 characters gives 1 or 2 bytes,
 * a single one nothing. out must hold XOQ_ENC_BASE64_DECODE_SIZE(n) bytes. A bad type aborts as
 * in xoq_enc_base64_encode. */
size_t xoq_enc_base64_decode(const char *text, size_t n, void *out, xoq_enc_data_type type);

/* xoq_enc_base64_encode_str returns the standard-alphabet base64 of the bytes of the
 * NUL-terminated text as a new NUL-terminated text, which the caller frees; NULL for a NULL text
 * or when memory runs out. */
char *xoq_enc_base64_encode_str(const char *text);

/* xoq_enc_base64url_decode_str returns the URL-safe decoding of the NUL-terminated text in a new
 * zero-filled buffer of 2 * strlen(text) bytes, which the caller frees; NULL for a NULL or empty
 * text, when nothing decodes, or when memory runs out. */
void *xoq_enc_base64url_decode_str(const char *text);

/* xoq_random_b64_string fills exactly length characters of buf with standard-alphabet base64
 * characters made from fresh random bytes (no terminator, no "="). Returns 0, or -1 when the
 * random source fails (buf then holds no usable text). */
int xoq_random_b64_string(char *buf, uint32_t length) XOQ_WUR;

/* b64_unpadded_encode writes the URL-safe base64 of n bytes without "=" (a last single byte
 * gives 2 characters, a last pair 3), no terminator; b64_unpadded_size(n, 1) bounds its length.
 * Nothing for a negative n. */
void b64_unpadded_encode(const void *input, int32_t n, char *out);

/* b64_unpadded_decode decodes n characters of either alphabet ("+" and "-" are 62, "/" and "_"
 * 63) to out: every 4 give 3 bytes, a last 3 give 2, a last 2 give 1, and a last single one 1
 * byte (its 6 bits shifted left by 2). Characters outside the alphabets count as 0. out must
 * hold b64_unpadded_size(n, 0) bytes. */
void b64_unpadded_decode(const char *text, size_t n, void *out);

/* b64_unpadded_size bounds the output of the unpadded calls: for encoding (direction not 0)
 * 4 * ceil(n / 3), plus 2 when n mod 3 = 1 and 3 when n mod 3 = 2; for decoding 3 * ceil(n / 4),
 * plus 1 when n mod 4 = 2 and 2 when n mod 4 = 3. -1 for a negative n or a size beyond INT32_MAX.
 */
int32_t b64_unpadded_size(int32_t n, int direction);

XOQ_END_DECLS

#endif
