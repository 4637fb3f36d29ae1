/* 128-bit integers to and from text, in the manner of strtoull and its inverse. */
#include "xoq_strconv.h"

#include <ctype.h>
#include <errno.h>
#include <stdbool.h>

#include "xoq_digits.h"

/* Parses and prints 128-bit integers in bases 2 to 36. One shared routine reads sign and
   magnitude, and the signed and unsigned readers then apply their own limits, returning the
   nearest bound with errno set to ERANGE. Printing runs on unsigned values; the signed printer
   writes the minus itself and hands on the magnitude. Output buffers belong to the caller and need
   room for sign, digits and terminator. */
static const char digit_chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
#define U128_MAX (~(xoq_uint128_t)0)
#define I128_MAX ((xoq_int128_t)(U128_MAX >> 1))
#define I128_MIN (-I128_MAX - 1)

typedef struct {
    xoq_uint128_t magnitude;
    bool negative;
    bool overflow;
    bool valid; /* base in range */
} parsed_u128;

static parsed_u128 parse_u128(const char *text, char **end, int base)
{
    parsed_u128 r = {0, false, false, false};
    const char *p = text;
    if (end != NULL) {
        *end = (char *)text;
    }
    while (isspace((unsigned char)*p)) {
        p++;
    }
    if (*p == '+' || *p == '-') {
        r.negative = *p++ == '-';
    }
    /* The prefix counts only when a hexadecimal digit follows. Otherwise the "0" is parsed as a
       number by itself and *end is left at the "x". */
    bool hex_prefix = p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && xoq_digit_value(p[2]) < 16;
    if (base == 0) {
        base = hex_prefix ? 16 : p[0] == '0' ? 8 : 10;
    }
    if (base < 2 || base > 36) {
        errno = EINVAL;
        return r;
    }
    r.valid = true;
    if (base == 16 && hex_prefix) {
        p += 2;
    }
    if (xoq_digit_value(*p) >= base) {
        return r;
    }
    /* Checking against limit first keeps the product from wrapping; the second test covers the
       added digit. In base 10 the maximum ends in 5, so at magnitude == limit a digit of 5 fits
       and 6 overflows. Digits after an overflow are still consumed, so *end lands behind the whole
       number. */
    const xoq_uint128_t limit = U128_MAX / (unsigned)base;
    for (; xoq_digit_value(*p) < base; p++) {
        unsigned d = (unsigned)xoq_digit_value(*p);
        if (r.overflow || r.magnitude > limit || r.magnitude * (unsigned)base > U128_MAX - d) {
            r.overflow = true;
        } else {
            r.magnitude = r.magnitude * (unsigned)base + d;
        }
    }
    if (end != NULL) {
        *end = (char *)p;
    }
    return r;
}

xoq_uint128_t xoq_strtou128(const char *text, char **end, int base)
{
    parsed_u128 r = parse_u128(text, end, base);
    if (r.overflow) {
        errno = ERANGE;
        return U128_MAX;
    }
    /* A minus wraps as in strtoull: "-1" gives U128_MAX without an error. */
    return r.negative ? (xoq_uint128_t)0 - r.magnitude : r.magnitude;
}

xoq_int128_t xoq_strtoi128(const char *text, char **end, int base)
{
    parsed_u128 r = parse_u128(text, end, base);
    const xoq_uint128_t min_magnitude = (xoq_uint128_t)I128_MAX + 1;
    if (!r.negative && (r.overflow || r.magnitude > (xoq_uint128_t)I128_MAX)) {
        errno = ERANGE;
        return I128_MAX;
    }
    if (r.negative && (r.overflow || r.magnitude > min_magnitude)) {
        errno = ERANGE;
        return I128_MIN;
    }
    if (r.negative) {
        /* The magnitude 2^127 has no positive signed counterpart, so it can't be converted and
           then negated. */
        return r.magnitude == min_magnitude ? I128_MIN : -(xoq_int128_t)r.magnitude;
    }
    return (xoq_int128_t)r.magnitude;
}

char *xoq_utoa128(char *out, xoq_uint128_t value, int base)
{
    if (base < 2 || base > 36) {
        out[0] = '\0';
        return out;
    }
    char reversed[XOQ_INT128_TEXT_MAX];
    size_t n = 0;
    /* Digits come out lowest first and are turned round below; testing at the end lets 0 still
       print one digit. */
    do {
        reversed[n++] = digit_chars[value % (unsigned)base];
        value /= (unsigned)base;
    } while (value != 0);
    for (size_t i = 0; i < n; i++) {
        out[i] = reversed[n - 1 - i];
    }
    out[n] = '\0';
    return out;
}

char *xoq_itoa128(char *out, xoq_int128_t value, int base)
{
    /* A bad base goes this way for negative values too, so the result is empty and not a lone
       minus. */
    if (value >= 0 || base < 2 || base > 36) {
        return xoq_utoa128(out, (xoq_uint128_t)(value >= 0 ? value : 0), base);
    }
    out[0] = '-';
    xoq_utoa128(out + 1, (xoq_uint128_t)0 - (xoq_uint128_t)value, base);
    return out;
}
