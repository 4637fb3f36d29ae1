#ifndef XOQ_STRCONV_H
#define XOQ_STRCONV_H

/* Conversions between numbers or bytes and text: hexadecimal, 64-bit values, 128-bit values,
 * decimal, and time. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

__extension__ typedef __int128 xoq_int128_t;
__extension__ typedef unsigned __int128 xoq_uint128_t;

/* Room for any 128-bit value in any base, sign and terminator included. */
#define XOQ_INT128_TEXT_MAX 130

/* xoq_bin2hex writes two upper-case hexadecimal digits per byte of bytes (high half first) to
 * out, 2 * n characters and no terminator. Returns n, or 0 when out or bytes is NULL. */
size_t xoq_bin2hex(char *out, const void *bytes, size_t n);

/* xoq_hex2bin reads hex_len characters of hexadecimal text (either case) and writes one byte
 * per pair to out, the first character the high half. Returns hex_len (the text length, not the
 * byte count), or 0 with nothing written when out or hex is NULL, hex_len is odd or a character
 * is not a hexadecimal digit. */
size_t xoq_hex2bin(void *out, const char *hex, size_t hex_len);

/* xoq_u64_from_text reads text as hexadecimal after a "0x" / "0X" prefix, else as decimal (up to
 * the first non-digit), clears out_size bytes of out and writes the lowest min(out_size, 8)
 * bytes of the value there, lowest first. Nothing for a NULL text or out. */
void xoq_u64_from_text(const char *text, void *out, size_t out_size);

/* xoq_u64_from_groups is xoq_u64_from_text for texts of four 16-bit hexadecimal groups
 * "hhhh::hhhh::hhhh::hhhh", the first the most significant (missing groups are 0); a "0x" prefix
 * reads one hexadecimal number instead. */
void xoq_u64_from_groups(const char *text, void *out, size_t out_size);

/* xoq_strtou128 and xoq_strtoi128 parse like strtoull over 128 bits: leading white space and one
 * '+' or '-' are skipped; base 0 takes "0x" + hex digit as 16, a leading '0' as 8, else 10 (base
 * 16 also skips a "0x"); base outside 2..36: errno EINVAL and 0. On overflow errno is ERANGE and
 * the value saturates (u128: 2^128-1; i128: 2^127-1 or -2^127) while the remaining digits are
 * read. For u128 a '-' negates the value in two's complement. *end (when end is not NULL) is
 * set after the last digit, or to text when there is none. */
xoq_uint128_t xoq_strtou128(const char *text, char **end, int base);
xoq_int128_t xoq_strtoi128(const char *text, char **end, int base);

/* xoq_utoa128 and xoq_itoa128 write value in base (digits 0-9A-Z, most significant first, no
 * leading zeros, "0" for zero; itoa128 puts '-' before a negative value's magnitude) and a
 * terminator to out, which holds XOQ_INT128_TEXT_MAX bytes. A base outside 2..36 gives "".
 * Return out. */
char *xoq_utoa128(char *out, xoq_uint128_t value, int base);
char *xoq_itoa128(char *out, xoq_int128_t value, int base);

/* xoq_itoa returns value in decimal ("-" and the magnitude for a negative one) in a buffer of the
 * calling thread, overwritten by its next call. */
const char *xoq_itoa(int32_t value);

/* xoq_time_to_str writes time (seconds since 1970) as local time "%a, %d %b %y %H:%M:%S" to out
 * (out_size bytes with the terminator). Returns the number of characters written, -2 when the
 * time cannot be converted, -1 when it does not fit; both failures are logged. */
int xoq_time_to_str(char *out, size_t out_size, int64_t time) XOQ_WUR;

XOQ_END_DECLS

#endif
