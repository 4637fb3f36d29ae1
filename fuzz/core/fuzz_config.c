/* The configuration parser on arbitrary bytes: every parameter it keeps can be looked up again
 * through the getters, and names and values stay within their limits. A later section or
 * parameter of the same name hides an earlier one (the later line wins), so only the visible
 * ones are looked up. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_fuzz.h"
#include "xoq_config.h"

/* Items are kept newest first: an item is hidden when one before it in its list has its name. */
static int is_hidden(const xoq_config_item_t *first, const xoq_config_item_t *item)
{
    for (const xoq_config_item_t *q = first; q != item; q = q->next) {
        if (strcmp(q->name, item->name) == 0) {
            return 1;
        }
    }
    return 0;
}

static void check_section(xoq_config_t *cfg, const xoq_config_item_t *section)
{
    for (const xoq_config_item_t *p = section->children; p; p = p->next) {
        if (strlen(p->name) > XOQ_CONFIG_NAME_MAX) {
            abort();
        }
        if (is_hidden(section->children, p)) {
            continue;
        }
        if (p->is_array) {
            uint16_t count = 0;
            if (!xoq_config_get_array(cfg, section->name, p->name, &count)) {
                abort();
            }
            continue;
        }
        if (p->value.str && strlen(p->value.str) > XOQ_CONFIG_VALUE_MAX) {
            abort();
        }
        (void)xoq_config_get_uint32_default(cfg, section->name, p->name, 1);
        (void)xoq_config_get_double(cfg, section->name, p->name);
        (void)xoq_config_get_int64(cfg, section->name, p->name);
    }
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    xoq_config_t *cfg = xoq_config_from_text((const char *)data, size);
    if (!cfg) {
        return 0;
    }
    const xoq_config_item_t *root = cfg->internal->item_root;
    for (const xoq_config_item_t *s = root; s; s = s->next) {
        if (!is_hidden(root, s)) {
            check_section(cfg, s);
        }
    }
    xoq_config_close(cfg);
    return 0;
}
