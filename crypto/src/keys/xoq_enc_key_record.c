/* The whole-key record. Every size read from a record is checked against its field and against
 * what the type can carry before any byte is copied: records come from files and callers. */
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_key.h"
#include "xoq_enc_key_codec.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_enc_wipe.h"
#include "xoq_lendian.h"
#include "xoq_log.h"

/* Converts a key of a byte-copied type to and from one fixed-size record of 34856 bytes. Both
   directions pass the same two gates, first the type and then the three sizes, before allocating
   or copying anything. The integer header goes through little-endian helpers at fixed offsets,
   while the private, public and inheritor bytes go into fixed areas behind it. Reading builds a
   new key for the stored type and then replaces its three buffers. */
#define LOG_TAG "xoq_enc_key"

/* These assertions pin the record layout, so a changed field or different padding stops the build
   instead of altering the format. The header takes 4 * 8 + 4 = 36 bytes, the private area 16420 -
   36 = 16384, the public area 32804 - 16420 = 16384 and the inheritor 34852 - 32804 = 2048. */
_Static_assert(sizeof(xoq_enc_key_serealize_t) == 34856, "record size");
_Static_assert(offsetof(xoq_enc_key_serealize_t, priv_key_data) == 36, "record layout");
_Static_assert(offsetof(xoq_enc_key_serealize_t, pub_key_data) == 16420, "record layout");
_Static_assert(offsetof(xoq_enc_key_serealize_t, inheritor) == 32804, "record layout");
_Static_assert(offsetof(xoq_enc_key_serealize_t, reserved) == 34852, "record layout");

/* The record's integer fields sit at these offsets, little-endian whatever the host's order. */
#define OFF_PRIV_SIZE offsetof(xoq_enc_key_serealize_t, priv_key_data_size)
#define OFF_PUB_SIZE offsetof(xoq_enc_key_serealize_t, pub_key_data_size)
#define OFF_INHERITOR_SIZE offsetof(xoq_enc_key_serealize_t, inheritor_size)
#define OFF_LAST_USED offsetof(xoq_enc_key_serealize_t, last_used_timestamp)
#define OFF_TYPE offsetof(xoq_enc_key_serealize_t, type)
_Static_assert(OFF_PRIV_SIZE == 0 && OFF_PUB_SIZE == 8 && OFF_INHERITOR_SIZE == 16 &&
                   OFF_LAST_USED == 24 && OFF_TYPE == 32,
               "record header layout");

static int record_type_usable(int32_t type)
{
    const xoq_enc_key_codec_t *codec = xoq_enc_key_codec_get(type);
    /* The codec test must stay first: the table is indexed by type only once a codec entry has
       been found for it. A row without a name counts as unknown. */
    if (!codec || !xoq_enc_key_type_table[type].name) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Key record of unknown key type %d", type);
        return 0;
    }
    /* The record holds raw buffer bytes, so an object containing pointers would be stored as
       addresses. */
    if (codec->holds_pointers) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Key type %d has no whole-key record", type);
        return 0;
    }
    return 1;
}

static int record_sizes_usable(int32_t type, uint64_t priv_size, uint64_t pub_size,
                               uint64_t inheritor_size)
{
    /* The area limits bound the later memcpy calls, and the codec check then applies the limits of
       the particular type. The type must already have passed record_type_usable. */
    if (priv_size > XOQ_ENC_KEY_RECORD_PRIV_MAX || pub_size > XOQ_ENC_KEY_RECORD_PUB_MAX ||
        inheritor_size > XOQ_ENC_KEY_RECORD_INHERITOR_MAX ||
        !xoq_enc_key_codec_sizes_fit(xoq_enc_key_codec_get(type), priv_size, pub_size,
                                     inheritor_size)) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR,
                      "Key record sizes %llu/%llu/%llu do not fit key type %d",
                      (unsigned long long)priv_size, (unsigned long long)pub_size,
                      (unsigned long long)inheritor_size, type);
        return 0;
    }
    return 1;
}

xoq_enc_key_serealize_t *xoq_enc_key_serialize(const xoq_enc_key_t *key)
{
    if (!key || !record_type_usable(key->type) ||
        !record_sizes_usable(key->type, key->priv_size, key->pub_size, key->inheritor_size)) {
        return NULL;
    }
    /* Zeroed memory gives the unused tail of each area and the reserved field a defined value.
       With a 32-byte private key, bytes 36 to 67 hold the key and 68 to 16419 stay zero. */
    xoq_enc_key_serealize_t *rec = calloc(1, sizeof(*rec));
    if (!rec) {
        return NULL;
    }
    uint8_t *bytes = (uint8_t *)rec;
    xoq_lendian_put64(bytes + OFF_PRIV_SIZE, key->priv_size);
    xoq_lendian_put64(bytes + OFF_PUB_SIZE, key->pub_size);
    xoq_lendian_put64(bytes + OFF_INHERITOR_SIZE, key->inheritor_size);
    xoq_lendian_put64(bytes + OFF_LAST_USED, (uint64_t)key->last_used);
    xoq_lendian_put32(bytes + OFF_TYPE, (uint32_t)key->type);
    /* A nonzero size requires a buffer of at least that many bytes; a zero size skips the copy, so
       its pointer may be NULL. */
    if (key->priv_size) {
        memcpy(rec->priv_key_data, key->priv, key->priv_size);
    }
    if (key->pub_size) {
        memcpy(rec->pub_key_data, key->pub, key->pub_size);
    }
    if (key->inheritor_size) {
        memcpy(rec->inheritor, key->inheritor, key->inheritor_size);
    }
    return rec;
}

/* The integer fields of a record, read from bytes that need not be aligned. */
struct record_head {
    uint64_t priv_size, pub_size, inheritor_size;
    int64_t last_used;
    int32_t type;
};

/* Forms the address from a byte offset, without treating buf as a record pointer, which would
   require alignment. */
#define FIELD(buf, name) ((const uint8_t *)(buf) + offsetof(xoq_enc_key_serealize_t, name))

static void read_head(struct record_head *head, const uint8_t *buf)
{
    head->priv_size = xoq_lendian_get64(buf + OFF_PRIV_SIZE);
    head->pub_size = xoq_lendian_get64(buf + OFF_PUB_SIZE);
    head->inheritor_size = xoq_lendian_get64(buf + OFF_INHERITOR_SIZE);
    head->last_used = (int64_t)xoq_lendian_get64(buf + OFF_LAST_USED);
    head->type = (int32_t)xoq_lendian_get32(buf + OFF_TYPE);
}

xoq_enc_key_t *xoq_enc_key_deserialize(const void *buf, size_t size)
{
    /* The length must match exactly; both shorter and longer input is refused before the header is
       read. */
    if (!buf || size != sizeof(xoq_enc_key_serealize_t)) {
        xoq_log_write(
            LOG_TAG, XOQ_LOG_ERROR,
            "Key can't be deserealize. buf_size(%d) != sizeof (xoq_enc_key_serealize_t)(%d)",
            (int)size, (int)sizeof(xoq_enc_key_serealize_t));
        return NULL;
    }
    struct record_head head;
    read_head(&head, buf);
    if (!record_type_usable(head.type) ||
        !record_sizes_usable(head.type, head.priv_size, head.pub_size, head.inheritor_size)) {
        return NULL;
    }
    /* The new key may already own buffers, which is why the fields are filled through
       xoq_enc_replace_bytes and not by plain assignment. */
    xoq_enc_key_t *key = xoq_enc_key_new(head.type);
    if (!key) {
        return NULL;
    }
    key->last_used = head.last_used;
    int rc = xoq_enc_replace_bytes(&key->priv, &key->priv_size, FIELD(buf, priv_key_data),
                                   head.priv_size);
    /* Results are combined with |= so one check covers all three replacements. A failed one keeps
       the key's previous buffer, and deleting the key then disposes of the partly filled object. */
    rc |= xoq_enc_replace_bytes(&key->pub, &key->pub_size, FIELD(buf, pub_key_data), head.pub_size);
    rc |= xoq_enc_replace_bytes(&key->inheritor, &key->inheritor_size, FIELD(buf, inheritor),
                                head.inheritor_size);
    if (rc) {
        xoq_enc_key_delete(key);
        return NULL;
    }
    return key;
}
