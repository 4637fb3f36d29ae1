/* Hexadecimal, 64-bit, decimal and time texts. */
#include "xoq_strconv.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "xoq_digits.h"
#include "xoq_lendian.h"
#include "xoq_log.h"

/* Converts bytes, 64-bit numbers and times to and from text. Both hexadecimal functions return the
   length of their input, or 0 when they refuse it, and the encoder writes two characters per byte
   with no terminator. The two 64-bit readers differ only in the notation they accept and share one
   routine that fits the value to the caller's buffer. */
size_t xoq_bin2hex(char *out, const void *bytes, size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    if (out == NULL || bytes == NULL) {
        return 0;
    }
    const uint8_t *in = bytes;
    for (size_t i = 0; i < n; i++) {
        out[2 * i] = digits[in[i] >> 4];
        out[2 * i + 1] = digits[in[i] & 0x0F];
    }
    return n;
}

static int hex_value(char c)
{
    int v = xoq_digit_value(c);
    /* Letters after F are digits in larger bases, so they have to be turned away here. */
    return v < 16 ? v : -1;
}

/* Hash texts reach this from peers: a text that is not all hexadecimal yields nothing rather
 * than bytes made up from whatever the characters were. */
size_t xoq_hex2bin(void *out, const char *hex, size_t hex_len)
{
    if (out == NULL || hex == NULL || hex_len % 2 != 0) {
        return 0;
    }
    /* The whole text is checked before the first write, so a refused text leaves out untouched. */
    for (size_t i = 0; i < hex_len; i++) {
        if (hex_value(hex[i]) < 0) {
            return 0;
        }
    }
    uint8_t *bytes = out;
    for (size_t i = 0; i < hex_len; i += 2) {
        bytes[i / 2] = (uint8_t)(hex_value(hex[i]) << 4 | hex_value(hex[i + 1]));
    }
    return hex_len;
}

static int has_hex_prefix(const char *text)
{
    return text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

static void store_u64(void *out, size_t out_size, uint64_t value)
{
    uint8_t full[8];
    xoq_lendian_put64(full, value);
    /* The value is laid out low byte first, so a short buffer keeps the low bytes and a long one
       is padded with zeros: 0x1234 in one byte leaves 0x34. */
    memset(out, 0, out_size);
    memcpy(out, full, out_size < 8 ? out_size : 8);
}

void xoq_u64_from_text(const char *text, void *out, size_t out_size)
{
    if (text == NULL || out == NULL) {
        return;
    }
    /* Without the prefix the text is decimal even with a leading 0. Text without digits gives 0,
       and anything after the digits is ignored. */
    uint64_t value = has_hex_prefix(text) ? strtoull(text + 2, NULL, 16) : strtoull(text, NULL, 10);
    store_u64(out, out_size, value);
}

void xoq_u64_from_groups(const char *text, void *out, size_t out_size)
{
    if (text == NULL || out == NULL) {
        return;
    }
    if (has_hex_prefix(text)) {
        xoq_u64_from_text(text, out, out_size);
        return;
    }
    unsigned short g[4] = {0, 0, 0, 0};
    (void)sscanf(text, "%hx::%hx::%hx::%hx", &g[0], &g[1], &g[2], &g[3]);
    /* The first group is the highest: "1::2::3::4" gives 0x0001000200030004. Groups that sscanf
       did not reach stay 0. */
    uint64_t value = (uint64_t)g[0] << 48 | (uint64_t)g[1] << 32 | (uint64_t)g[2] << 16 | g[3];
    store_u64(out, out_size, value);
}

const char *xoq_itoa(int32_t value)
{
    /* Each thread has one buffer, so its next call overwrites the previous result. Twelve bytes
       just hold "-2147483648" and the terminator. */
    static _Thread_local char text[12];
    /* The magnitude is taken unsigned so INT32_MIN needs no negation of a signed value. */
    uint32_t magnitude = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
    snprintf(text, sizeof text, "%s%u", value < 0 ? "-" : "", magnitude);
    return text;
}

int xoq_time_to_str(char *out, size_t out_size, int64_t time)
{
    time_t t = (time_t)time;
    struct tm local;
    if (localtime_r(&t, &local) == NULL) {
        xoq_log_write("xoq_common", XOQ_LOG_ERROR,
                      "Can't convert data from unix fromat to structured one");
        return -2;
    }
    /* strftime returns 0 when the text does not fit, so a short buffer and a NULL one both end in
       -1. */
    size_t n = out != NULL ? strftime(out, out_size, "%a, %d %b %y %H:%M:%S", &local) : 0;
    if (n == 0) {
        xoq_log_write("xoq_common", XOQ_LOG_ERROR, "Can't print formatted time in string");
        return -1;
    }
    return (int)n;
}
