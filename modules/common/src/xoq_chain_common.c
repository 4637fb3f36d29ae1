/*
 * Builds and checks chain addresses, and turns addresses, hashes and network ids into text or
 * back. An address is a fixed run of bytes: version, network id, signature type, hash of the
 * public key, then a checksum over all that comes before it. xoq_chain_addr_fill_from_key hashes
 * the serialized key and hands over to xoq_chain_addr_fill, which adds the checksum;
 * xoq_chain_addr_from_text accepts a text only when that checksum comes out again. Texts and
 * addresses returned by pointer are heap blocks for the caller to free.
 */
#include "xoq_chain_common.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_base58.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_lendian.h"
#include "xoq_log.h"
#include "xoq_sign.h"

#define LOG_TAG "xoq_chain_common"

static int addr_checksum(const xoq_chain_addr_t *addr, uint8_t out[XOQ_HASH_SIZE])
{
    return xoq_hash_fast(addr->raw, XOQ_CHAIN_ADDR_CHECKSUM_OFFSET, out) ? 0 : -1;
}

/* The address is put together in a local copy and stored only once the checksum is in, so a
   failure leaves *addr as it was. */
int xoq_chain_addr_fill(xoq_chain_addr_t *addr, uint32_t sign_type, const xoq_hash_fast_t *key_hash,
                        uint64_t net_id)
{
    if (!addr || !key_hash) {
        return -1;
    }
    xoq_chain_addr_t out;
    out.raw[0] = XOQ_CHAIN_ADDR_VERSION;
    xoq_lendian_put64(out.raw + XOQ_CHAIN_ADDR_NET_ID_OFFSET, net_id);
    xoq_lendian_put32(out.raw + XOQ_CHAIN_ADDR_SIGN_TYPE_OFFSET, sign_type);
    memcpy(out.raw + XOQ_CHAIN_ADDR_KEY_HASH_OFFSET, key_hash->raw, XOQ_HASH_SIZE);
    if (addr_checksum(&out, out.raw + XOQ_CHAIN_ADDR_CHECKSUM_OFFSET) != 0) {
        return -1;
    }
    *addr = out;
    return 0;
}

int xoq_chain_key_hash(const xoq_enc_key_t *key, xoq_hash_fast_t *hash)
{
    if (!key || !hash || !key->pub) {
        return -1;
    }
    size_t pub_size = 0;
    void *pub = xoq_enc_key_serialize_pub_key(key, &pub_size);
    const int hashed = pub && xoq_hash_fast(pub, pub_size, hash->raw);
    free(pub);
    return hashed ? 0 : -1;
}

int xoq_chain_addr_fill_from_key(xoq_chain_addr_t *addr, const xoq_enc_key_t *key, uint64_t net_id)
{
    if (!addr || !key) {
        return -1;
    }
    xoq_hash_fast_t hash;
    if (xoq_chain_key_hash(key, &hash) != 0) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Can't fill address from key, its empty");
        return -1;
    }
    return xoq_chain_addr_fill(addr, xoq_sign_type_from_key_type(key->type), &hash, net_id);
}

/* Gives 1 or -1 and never 0, so callers have to compare with 1: a plain truth test would take -1
   for a match. */
int xoq_chain_addr_checksum_ok(const xoq_chain_addr_t *addr)
{
    uint8_t sum[XOQ_HASH_SIZE];
    if (!addr || addr_checksum(addr, sum) != 0) {
        return -1;
    }
    return memcmp(sum, addr->raw + XOQ_CHAIN_ADDR_CHECKSUM_OFFSET, XOQ_HASH_SIZE) == 0 ? 1 : -1;
}

xoq_chain_addr_t *xoq_chain_addr_from_text(const char *text)
{
    if (!text || !*text) {
        return NULL;
    }
    /* The text may decode to more or fewer bytes than an address has, so it goes to a buffer sized
       from its own length and is copied only when the length is exact. */
    uint8_t *buf = malloc(XOQ_ENC_BASE58_DECODE_SIZE(strlen(text)));
    if (!buf) {
        return NULL;
    }
    xoq_chain_addr_t *addr = NULL;
    if (xoq_enc_base58_decode(text, buf) == XOQ_CHAIN_ADDR_SIZE) {
        addr = malloc(sizeof(*addr));
        if (addr) {
            memcpy(addr->raw, buf, XOQ_CHAIN_ADDR_SIZE);
        }
    }
    free(buf);
    if (addr && xoq_chain_addr_checksum_ok(addr) != 1) {
        free(addr);
        return NULL;
    }
    return addr;
}

char *xoq_chain_addr_to_text(const xoq_chain_addr_t *addr)
{
    if (!addr) {
        return NULL;
    }
    char *text = calloc(1, XOQ_CHAIN_ADDR_TEXT_SIZE);
    if (text && !xoq_enc_base58_encode(addr->raw, XOQ_CHAIN_ADDR_SIZE, text)) {
        free(text);
        return NULL;
    }
    return text;
}

static void hex_digits(char *out, const uint8_t *bytes, size_t n, const char *digits)
{
    for (size_t i = 0; i < n; ++i) {
        /* High half first: byte 0xA7 gives digits[10], then digits[7]. */
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
}

static void hash_text(const xoq_hash_fast_t *hash, char *out, const char *digits)
{
    out[0] = '0';
    out[1] = 'x';
    hex_digits(out + 2, hash->raw, XOQ_HASH_SIZE, digits);
    out[XOQ_HASH_STR_LEN] = '\0';
}

/* Upper-case digits here, lower-case in xoq_chain_hash_to_text: the two texts of one hash differ
   under strcmp as soon as it has a digit above 9. */
char *xoq_chain_hash_to_text_new(const xoq_hash_fast_t *hash)
{
    if (!hash) {
        return NULL;
    }
    char *text = calloc(1, XOQ_CHAIN_HASH_TEXT_NEW_SIZE);
    if (text) {
        hash_text(hash, text, "0123456789ABCDEF");
    }
    return text;
}

int xoq_chain_hash_to_text(const xoq_hash_fast_t *hash, char *text, size_t text_size)
{
    if (!hash || !text) {
        return -1;
    }
    if (text_size < XOQ_CHAIN_HASH_TEXT_SIZE) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "String for hash too small, need %u but have only %u",
                      XOQ_CHAIN_HASH_TEXT_SIZE, (unsigned)text_size);
        if (text_size) {
            text[0] = '\0';
        }
        return -1;
    }
    hash_text(hash, text, "0123456789abcdef");
    return XOQ_HASH_STR_LEN;
}

uint64_t xoq_chain_net_id_from_text(const char *text)
{
    uint64_t id = 0;
    if (text) {
        xoq_log_write(LOG_TAG, XOQ_LOG_DEBUG, "net id: %s", text);
        char *end = NULL;
        errno = 0;
        /* Base 0 lets the prefix choose: "16" and "0x10" both give 16, "010" gives 8. errno is
           cleared beforehand because strtoull sets it on overflow but does not reset it. */
        id = strtoull(text, &end, 0);
        if (errno || end == text) {
            id = 0;
        }
    }
    /* 0 doubles as the failure value, so a text that spells zero is reported as not recognized
       too. */
    if (!id) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR,
                      "Wrong input string \"%s\" not recognized as network id",
                      text ? text : "(null)");
    }
    return id;
}
