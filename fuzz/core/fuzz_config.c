/* The configuration parser on arbitrary bytes: every parameter it keeps can be looked up again
 * through the getters, and names and values stay within their limits. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_config.h"

static void check_section(xoq_config_t *cfg, const xoq_config_item_t *section)
{
    for (const xoq_config_item_t *p = section->children; p; p = p->next) {
        if (strlen(p->name) > XOQ_CONFIG_NAME_MAX)
            abort();
        if (p->is_array) {
            uint16_t count = 0;
            if (!xoq_config_get_array(cfg, section->name, p->name, &count))
                abort();
            continue;
        }
        if (p->value.str && strlen(p->value.str) > XOQ_CONFIG_VALUE_MAX)
            abort();
        (void)xoq_config_get_uint32_default(cfg, section->name, p->name, 1);
        (void)xoq_config_get_double(cfg, section->name, p->name);
        (void)xoq_config_get_int64(cfg, section->name, p->name);
    }
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    xoq_config_t *cfg = xoq_config_from_text((const char *)data, size);
    if (!cfg)
        return 0;
    for (const xoq_config_item_t *s = cfg->internal->item_root; s; s = s->next)
        check_section(cfg, s);
    xoq_config_close(cfg);
    return 0;
}
