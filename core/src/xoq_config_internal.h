#ifndef XOQ_CONFIG_INTERNAL_H
#define XOQ_CONFIG_INTERNAL_H

#include "xoq_config.h"

/* xoq_config_find returns the parameter name of section (the last occurrence in the file
 * first), or NULL. */
const xoq_config_item_t *xoq_config_find(const xoq_config_t *config, const char *section,
                                         const char *name);

#endif
