#ifndef XOQ_CONFIG_H
#define XOQ_CONFIG_H

/* Configuration files: "<base folder>/<name>.cfg", made of "[section]" headers and parameter
 * lines "name value" (a blank, tab or "=" run between them), "#" comment lines and array values
 * "[a, b, c]". Lookups are exact and case-sensitive; when a section or a parameter occurs more
 * than once, the occurrence that comes last in the file wins, and every section of the name is
 * searched. Numbers are read in the C locale whatever the process locale is.
 *
 * No locks: a configuration is read by one thread at a time, the base folder is set once at
 * start-up. */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

#define XOQ_CONFIG_NAME_MAX 63    /* characters kept of a section or parameter name */
#define XOQ_CONFIG_VALUE_MAX 1023 /* characters kept of a value */
#define XOQ_CONFIG_PATH_MAX 255   /* characters of the base folder */

/* One section or parameter. Lists are kept in reverse file order (new entries at the head). */
typedef struct xoq_config_item {
    char name[XOQ_CONFIG_NAME_MAX + 1];
    struct xoq_config_item *children; /* a section's first parameter */
    struct xoq_config_item *next;     /* the next section, or the section's next parameter */
    union {
        char *str;    /* a plain parameter's text */
        char **array; /* an array parameter's texts */
    } value;
    uint16_t array_length;
    bool is_array;
} xoq_config_item_t;

typedef struct xoq_config_internal {
    xoq_config_item_t *item_root; /* the first section */
} xoq_config_internal_t;

typedef struct xoq_config {
    xoq_config_internal_t *internal;
} xoq_config_t;

/* xoq_config_init sets the base folder (initially "/opt/xoq/etc"), creating it with its parents
 * when missing. Returns 0; -1 for NULL, a folder longer than 255 characters, a byte outside
 * 7-bit ASCII (logged) or a folder that cannot be created (the previous folder stays). */
int xoq_config_init(const char *folder) XOQ_WUR;

/* xoq_config_deinit does nothing. */
void xoq_config_deinit(void);

/* xoq_config_path returns the base folder (owned by the library). */
const char *xoq_config_path(void);

/* xoq_config_open reads "<base folder>/<name>.cfg" into a new configuration, which the caller
 * releases with xoq_config_close. A name may hold "/" for a subfolder, but an absolute name or
 * one with a ".." component is refused. Returns NULL (logged) for a NULL or refused name or a
 * file that cannot be opened or read; a file with nothing usable gives an empty configuration. */
xoq_config_t *xoq_config_open(const char *name) XOQ_WUR;

/* xoq_config_from_text parses size bytes of configuration text (no terminator needed) into a
 * new configuration, as xoq_config_open does with a file's contents. NULL only when memory runs
 * out. */
xoq_config_t *xoq_config_from_text(const char *text, size_t size) XOQ_WUR;

/* xoq_config_close frees the configuration and every text it handed out. NULL is ignored. */
void xoq_config_close(xoq_config_t *config);

/* The getters look up a parameter; a NULL configuration counts as one without it. A missing
 * parameter gives the default where there is one, else NULL, false or 0. A present parameter is
 * converted even when it is not a number (giving 0). Texts and arrays stay owned by the
 * configuration until xoq_config_close. The text and number getters are for plain parameters
 * and count an array parameter as absent; xoq_config_get_array counts a plain one as absent. */
const char *xoq_config_get_str(xoq_config_t *config, const char *section, const char *name);
const char *xoq_config_get_str_default(xoq_config_t *config, const char *section, const char *name,
                                       const char *default_value);

/* xoq_config_get_array returns the array's texts and stores their count in *count (when count is
 * not NULL), or NULL and 0. */
char **xoq_config_get_array(xoq_config_t *config, const char *section, const char *name,
                            uint16_t *count);

/* true exactly when the value is "true". */
bool xoq_config_get_bool(xoq_config_t *config, const char *section, const char *name);
bool xoq_config_get_bool_default(xoq_config_t *config, const char *section, const char *name,
                                 bool default_value);

/* The decimal number at the start of the value (after white space). The 16- and 32-bit signed
 * readers and the 16-bit unsigned one read it as an int (clamped to the int range) and keep the
 * low bits of the result's width; the 64-bit ones read it clamped to the signed 64-bit range,
 * the unsigned variant returning that value as unsigned. */
double xoq_config_get_double(xoq_config_t *config, const char *section, const char *name);
double xoq_config_get_double_default(xoq_config_t *config, const char *section, const char *name,
                                     double default_value);
int16_t xoq_config_get_int16(xoq_config_t *config, const char *section, const char *name);
int16_t xoq_config_get_int16_default(xoq_config_t *config, const char *section, const char *name,
                                     int16_t default_value);
uint16_t xoq_config_get_uint16(xoq_config_t *config, const char *section, const char *name);
uint16_t xoq_config_get_uint16_default(xoq_config_t *config, const char *section, const char *name,
                                       uint16_t default_value);
int32_t xoq_config_get_int32(xoq_config_t *config, const char *section, const char *name);
int32_t xoq_config_get_int32_default(xoq_config_t *config, const char *section, const char *name,
                                     int32_t default_value);
int64_t xoq_config_get_int64(xoq_config_t *config, const char *section, const char *name);
int64_t xoq_config_get_int64_default(xoq_config_t *config, const char *section, const char *name,
                                     int64_t default_value);
uint64_t xoq_config_get_uint64(xoq_config_t *config, const char *section, const char *name);
uint64_t xoq_config_get_uint64_default(xoq_config_t *config, const char *section, const char *name,
                                       uint64_t default_value);

/* The unsigned 32-bit number read as "%u" does (a sign is allowed, a negative value wraps; an
 * overlong one is clamped); 0 when the value does not start with a number. The default variant
 * gives the default also when a present value does not start with a number. */
uint32_t xoq_config_get_uint32(xoq_config_t *config, const char *section, const char *name);
uint32_t xoq_config_get_uint32_default(xoq_config_t *config, const char *section, const char *name,
                                       uint32_t default_value);

XOQ_END_DECLS

#endif
