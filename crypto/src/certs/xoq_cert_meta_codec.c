/* The metadata section of a certificate image: items one after another in name order. Values are
 * held little-endian in memory already, so every type travels as its L value bytes. */
#include <stdlib.h>
#include <string.h>

#include "xoq_cert_file.h"
#include "xoq_cert_internal.h"
#include "xoq_lendian.h"

#define ITEM_FIXED_SIZE 5u /* u32 length and u8 type behind the name's NUL */
#define ITEM_OFF_LENGTH 0u /* offsets in that fixed part */
#define ITEM_OFF_TYPE 4u

static void store_inheritor(xoq_cert_t *cert)
{
    const xoq_enc_key_t *key = cert->enc_key;
    if (key && key->inheritor && key->inheritor_size && key->inheritor_size <= UINT32_MAX) {
        xoq_cert_add_meta(cert, "Inheritor", XOQ_CERT_META_CUSTOM, key->inheritor,
                          (uint32_t)key->inheritor_size);
    }
}

typedef struct section_writer {
    uint8_t *out; /* NULL while only measuring */
    size_t size;
} section_writer;

static void write_item(const xoq_cert_metadata_t *m, void *ctx)
{
    section_writer *w = ctx;
    size_t name_len = strlen(m->key) + 1;
    if (w->out) {
        uint8_t *at = w->out + w->size;
        memcpy(at, m->key, name_len);
        xoq_lendian_put32(at + name_len + ITEM_OFF_LENGTH, m->length);
        at[name_len + ITEM_OFF_TYPE] = m->type;
        if (m->length) {
            memcpy(at + name_len + ITEM_FIXED_SIZE, m->value, m->length);
        }
    }
    w->size += name_len + ITEM_FIXED_SIZE + m->length;
}

uint8_t *xoq_cert_serialize_meta(xoq_cert_t *cert, size_t *size)
{
    if (size) {
        *size = 0;
    }
    if (!cert) {
        return NULL;
    }
    store_inheritor(cert);
    section_writer w = {NULL, 0};
    xoq_cert_meta_each(cert, write_item, &w);
    if (w.size == 0) {
        return NULL;
    }
    w.out = malloc(w.size);
    if (!w.out) {
        return NULL;
    }
    w.size = 0;
    xoq_cert_meta_each(cert, write_item, &w);
    if (size) {
        *size = w.size;
    }
    return w.out;
}

/* One item read from a section; name and value point into the section. */
typedef struct parsed_item {
    const char *name;
    const uint8_t *value;
    uint32_t length;
    uint8_t type;
    size_t turn; /* when the visiting order below reaches the item */
} parsed_item;

/* Reads the item at offset; returns the offset behind it, or 0 when it does not fit. */
static size_t parse_item(const uint8_t *sec, size_t size, size_t offset, parsed_item *item)
{
    size_t rest = size - offset;
    const uint8_t *nul = memchr(sec + offset, 0, rest);
    if (!nul) {
        return 0;
    }
    size_t name_len = (size_t)(nul - (sec + offset)) + 1;
    if (rest - name_len < ITEM_FIXED_SIZE) {
        return 0;
    }
    const uint8_t *fixed = sec + offset + name_len;
    item->length = xoq_lendian_get32(fixed + ITEM_OFF_LENGTH);
    item->type = fixed[ITEM_OFF_TYPE];
    if (rest - name_len - ITEM_FIXED_SIZE < item->length) {
        return 0;
    }
    item->name = (const char *)(sec + offset);
    item->value = fixed + ITEM_FIXED_SIZE;
    return offset + name_len + ITEM_FIXED_SIZE + item->length;
}

typedef struct range_visit {
    void (*fn)(struct range_visit *v, parsed_item *item);
    xoq_cert_t *cert;
    size_t turns;
} range_visit;

/* Visits a run middle first; over sorted items this is the order that keeps the unbalanced tree
 * shallow, and the order in which items of one name replace each other. */
static void visit_range(range_visit *v, parsed_item *items, size_t a, size_t b)
{
    if (a == b) {
        v->fn(v, &items[a]);
        return;
    }
    size_t m = a + (b - a) / 2;
    v->fn(v, &items[m + 1]);
    visit_range(v, items, a, m);
    if (m + 1 < b) {
        visit_range(v, items, m + 2, b);
    }
}

static void number_item(range_visit *v, parsed_item *item)
{
    item->turn = v->turns++;
}

static void add_item(range_visit *v, parsed_item *item)
{
    xoq_cert_add_meta(v->cert, item->name, item->type, item->length ? item->value : NULL,
                      item->length);
}

static int by_name_then_turn(const void *x, const void *y)
{
    const parsed_item *a = x, *b = y;
    int c = strcmp(a->name, b->name);
    return c ? c : (a->turn > b->turn) - (a->turn < b->turn);
}

/* Gives the certificate what inserting the items in the visiting order would leave, for each
 * name the item visited last, in n log n whatever the image's order: the survivors go in sorted,
 * which keeps the tree shallow. Visited in a crafted image order, the tree could become a chain
 * and the load quadratic. */
static void insert_items(xoq_cert_t *cert, parsed_item *items, size_t count)
{
    range_visit v = {number_item, cert, 0};
    visit_range(&v, items, 0, count - 1);
    qsort(items, count, sizeof *items, by_name_then_turn);
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i + 1 < count && strcmp(items[i].name, items[i + 1].name) == 0) {
            continue;
        }
        items[kept++] = items[i];
    }
    v.fn = add_item;
    visit_range(&v, items, 0, kept - 1);
}

int xoq_cert_deserialize_meta(xoq_cert_t *cert, const void *section, size_t size)
{
    if (!cert) {
        return -1;
    }
    if (!section || size == 0) {
        return 0;
    }
    /* every item takes at least 6 bytes, which bounds their number */
    parsed_item *items = malloc((size / (ITEM_FIXED_SIZE + 1) + 1) * sizeof *items);
    if (!items) {
        return 0;
    }
    size_t count = 0;
    for (size_t offset = 0; offset < size; ++count) {
        offset = parse_item(section, size, offset, &items[count]);
        if (offset == 0) {
            break;
        }
    }
    if (count) {
        insert_items(cert, items, count);
    }
    free(items);
    return (int)count;
}
