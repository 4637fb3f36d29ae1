/* SHA3-256 hashes and their text form. */
#include <string.h>

#include "xoq_hash.h"
#include "xoq_keccak.h"
#include "xoq_log.h"

bool xoq_hash_fast(const void *data, size_t size, void *out)
{
    if (!data || !out || size == 0) {
        return false;
    }
    return keccak_sha3_256(out, data, size) == 0;
}

static int hex_value(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

/* One byte from up to two hex digits; -1 when the first is none. No blanks, signs or prefixes:
 * the text comes from the network. */
static int parse_pair(const char *s)
{
    int hi = hex_value(s[0]);
    if (hi < 0) {
        return -1;
    }
    int lo = hex_value(s[1]);
    return lo < 0 ? hi : hi * 16 + lo;
}

int xoq_chain_str_to_hash_fast(const char *str, void *out)
{
    size_t len = str ? strlen(str) : 0;
    if (len != XOQ_HASH_STR_LEN || !out) {
        return -1;
    }
    uint8_t *bytes = out;
    for (unsigned offset = 2; offset < XOQ_HASH_STR_LEN; offset += 2) {
        int v = parse_pair(str + offset);
        if (v < 0) {
            xoq_log_write("xoq_hash", XOQ_LOG_ERROR,
                          "xoq_chain_str_to_hash_fast parse error: offset=%u, hash_str_len=%u, "
                          "str=\"%.2s\"",
                          offset, (unsigned)len, str + offset);
            return -(int)(offset * 10);
        }
        bytes[offset / 2 - 1] = (uint8_t)v;
    }
    return 0;
}
