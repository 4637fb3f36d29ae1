/*
 * Appends readable text for a flag word and for a run of packed signature blocks to a string. The
 * signature dump measures each block with xoq_chain_sign_block_span before dump_one reads it,
 * which keeps dump_one's own unchecked reads inside the buffer. Broken input shows up as a
 * CORRUPTED note in the text, not as an error to the caller.
 */
#include <stdlib.h>

#include "xoq_chain_common.h"
#include "xoq_chain_sign_walk.h"
#include "xoq_lendian.h"
#include "xoq_sign.h"

/* The index is the bit number: flags 0x0006 give "ALL_BLOCKED, ALL_ALLOWED". */
static const char *const flag_names[] = {"NONE", "ALL_BLOCKED", "ALL_ALLOWED", "ALL_FROZEN",
                                         "ALL_UNFROZEN"};

void xoq_chain_flags_dump(xoq_string_t *str, uint16_t flags)
{
    if (!str) {
        return;
    }
    if (!flags) {
        xoq_string_append_printf(str, "NONE\n");
        return;
    }
    const char *sep = "";
    for (unsigned bit = 0; bit < sizeof(flag_names) / sizeof(flag_names[0]); ++bit) {
        if (flags & (1u << bit)) {
            xoq_string_append_printf(str, "%s%s", sep, flag_names[bit]);
            sep = ", ";
        }
    }
    xoq_string_append_printf(str, "\n");
}

/* One line for the block at sign; returns 0 when the dump may go on past it. */
static int dump_one(xoq_string_t *str, unsigned number, const uint8_t *sign, uint64_t span)
{
    const uint32_t sign_size = xoq_lendian_get32(sign + 8);
    const uint32_t pkey_size = xoq_lendian_get32(sign + 12);
    if (!sign_size) {
        xoq_string_append_printf(str, "<CORRUPTED - 0 size signature>\n");
        return -1;
    }
    xoq_hash_fast_t hash;
    /* The public key comes right behind the header, and its hash stands for the signer in the
       line. A failed hash still returns 0, as the span is known and the next block can be reached. */
    if (!xoq_hash_fast(sign + XOQ_SIGN_HEADER_SIZE, pkey_size, hash.raw)) {
        xoq_string_append_printf(str, "<CORRUPTED - can't calc hash>\n");
        return 0;
    }
    char *hash_text = xoq_chain_hash_to_text_new(&hash);
    xoq_string_append_printf(str, "%u) %s, %s, %zu bytes\n", number, hash_text ? hash_text : "",
                             xoq_sign_type_to_str(xoq_lendian_get32(sign)), (size_t)span);
    free(hash_text);
    return 0;
}

void xoq_chain_signs_dump(xoq_string_t *str, const void *signs, size_t signs_size)
{
    if (!str) {
        return;
    }
    xoq_string_append_printf(str, "signatures: ");
    if (!signs || !signs_size) {
        xoq_string_append_printf(str, "<NONE>\n");
        return;
    }
    xoq_string_append_printf(str, "\n");
    const uint8_t *at = signs;
    size_t offset = 0;
    for (unsigned number = 1; offset < signs_size; ++number) {
        const uint64_t span = xoq_chain_sign_block_span(at + offset, signs_size - offset);
        /* Without a span there is no telling where the next block starts, so the dump ends here. */
        if (!span) {
            xoq_string_append_printf(str, "<CORRUPTED - signature past the end>\n");
            return;
        }
        if (dump_one(str, number, at + offset, span) != 0) {
            return;
        }
        offset += (size_t)span;
    }
}
