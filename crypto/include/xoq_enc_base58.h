#ifndef XOQ_ENC_BASE58_H
#define XOQ_ENC_BASE58_H

/* base58 with the alphabet "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz": the
 * input read as one big-endian number in base 58, after one "1" per leading zero byte; and the
 * "0x" hexadecimal hash texts carried through it. Working memory is on the stack for short texts
 * and on the heap for long ones, so any length is handled. Module tag "xoq_enc_base58". */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

/* The output capacity xoq_enc_base58_encode needs for n bytes, terminator included. */
#define XOQ_ENC_BASE58_ENCODE_SIZE(n) ((n)*137 / 100 + 2)

/* An output capacity always enough for xoq_enc_base58_decode of a text of length characters. */
#define XOQ_ENC_BASE58_DECODE_SIZE(length) (2 * (length) + 1)

/* xoq_enc_base58_encode writes the base58 text of the n bytes of input and a terminator to out,
 * which holds XOQ_ENC_BASE58_ENCODE_SIZE(n) bytes, and returns the text length (0 for no
 * bytes: only the terminator is written). Returns 0 and writes nothing when memory runs out. */
size_t xoq_enc_base58_encode(const void *input, size_t n, char *out);

/* xoq_enc_base58_decode writes the bytes of the NUL-terminated base58 text, then a NUL byte,
 * to out, which holds XOQ_ENC_BASE58_DECODE_SIZE(strlen(text)) bytes, and returns the byte
 * count (terminator not counted). Returns 0 with nothing written for an empty text, a
 * character outside the alphabet or when memory runs out. */
size_t xoq_enc_base58_decode(const char *text, void *out);

/* xoq_enc_base58_encode_to_str returns the base58 text of the n bytes as a new text, which the
 * caller frees; NULL for no bytes or when memory runs out. */
char *xoq_enc_base58_encode_to_str(const void *input, size_t n);

/* xoq_enc_base58_encode_hash is xoq_enc_base58_encode_to_str of the 32 bytes of hash. */
char *xoq_enc_base58_encode_hash(const uint8_t hash[32]);

/* xoq_enc_base58_from_hex_str returns, as a new text the caller frees, the base58 text of the
 * bytes of "0x" followed by hexadecimal digits; NULL for a NULL text, one shorter than 3
 * characters or without "0x", an odd number of digits, a character that is not a hexadecimal
 * digit, or when memory runs out. */
char *xoq_enc_base58_from_hex_str(const char *text);

/* xoq_enc_base58_to_hex_str returns, as a new text the caller frees, "0x" followed by two
 * upper-case hexadecimal digits per decoded byte of the base58 text; NULL for a NULL text, one
 * of 7 characters or fewer, a text that does not decode, or to a byte count below 8 or not a
 * multiple of 8, or when memory runs out. */
char *xoq_enc_base58_to_hex_str(const char *text);

/* xoq_enc_base58_hash_parse turns a "0x" hexadecimal hash text into the 32 bytes of hash (by
 * way of base58). Returns 0, or -1 for a NULL text, a text that is no such hash (the size is
 * logged at error level) or when memory runs out. hash must not be NULL. */
int xoq_enc_base58_hash_parse(const char *text, uint8_t hash[32]) XOQ_WUR;

XOQ_END_DECLS

#endif
