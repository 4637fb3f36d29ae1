/* The typed getters of configurations. Numbers are read with the C locale object, so a process
 * that switched its locale (a Qt program does at start) reads "1.5" as 1.5. */
#define _GNU_SOURCE /* strtod_l, strtoll_l */
#include <limits.h>
#include <locale.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_config.h"
#include "xoq_config_internal.h"

/* Turns the parameter texts of an open configuration into typed values. Scalar getters fetch the
   text through plain, which treats an array like a missing parameter, and then convert it; the
   default applies when there is no such text. Integers pass through read_integer, which clamps,
   before they are cast to the result's width. The only state of its own is a locale object, made
   at the first number read and kept from then on. Returned texts and arrays still belong to the
   configuration, so they must not be used after it is closed. */
static locale_t c_locale;
static pthread_once_t c_locale_once = PTHREAD_ONCE_INIT;

static void make_c_locale(void)
{
    c_locale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
}

static locale_t number_locale(void)
{
    /* Threads that arrive together wait here until c_locale is set, so none reads it half made. */
    pthread_once(&c_locale_once, make_c_locale);
    return c_locale;
}

/* The plain parameter's text, or NULL when it is missing or an array. */
static const char *plain(xoq_config_t *config, const char *section, const char *name)
{
    const xoq_config_item_t *item = xoq_config_find(config, section, name);
    return item && !item->is_array ? item->value.str : NULL;
}

/* The leading decimal number as strtoll reads it, clamped to [lo, hi]; 0 without one. */
static long long read_integer(const char *text, long long lo, long long hi)
{
    /* Characters after the number are ignored, so "12ms" gives 12. strtoll_l itself stops at the
       limits of long long, which keeps the clamp correct for longer numbers too. */
    long long v = strtoll_l(text, NULL, 10, number_locale());
    return v < lo ? lo : v > hi ? hi : v;
}

const char *xoq_config_get_str(xoq_config_t *config, const char *section, const char *name)
{
    return plain(config, section, name);
}

const char *xoq_config_get_str_default(xoq_config_t *config, const char *section, const char *name,
                                       const char *default_value)
{
    const char *v = plain(config, section, name);
    return v ? v : default_value;
}

char **xoq_config_get_array(xoq_config_t *config, const char *section, const char *name,
                            uint16_t *count)
{
    const xoq_config_item_t *item = xoq_config_find(config, section, name);
    int found = item && item->is_array;
    /* count is set to 0 for a missing or plain parameter, so a loop over it is skipped when the
       result is NULL. */
    if (count) {
        *count = found ? item->array_length : 0;
    }
    return found ? item->value.array : NULL;
}

bool xoq_config_get_bool_default(xoq_config_t *config, const char *section, const char *name,
                                 bool default_value)
{
    const char *v = plain(config, section, name);
    /* Only the exact text "true" is true; "True", "1" or an empty text gives false even when
       default_value is true. */
    return v ? strcmp(v, "true") == 0 : default_value;
}

bool xoq_config_get_bool(xoq_config_t *config, const char *section, const char *name)
{
    return xoq_config_get_bool_default(config, section, name, false);
}

double xoq_config_get_double_default(xoq_config_t *config, const char *section, const char *name,
                                     double default_value)
{
    const char *v = plain(config, section, name);
    /* A text that is present but holds no number gives 0.0, not default_value. */
    return v ? strtod_l(v, NULL, number_locale()) : default_value;
}

double xoq_config_get_double(xoq_config_t *config, const char *section, const char *name)
{
    return xoq_config_get_double_default(config, section, name, 0.0);
}

/* The int-sized readers: an int as atoi gives it (clamped instead of undefined when out of
 * range), then narrowed to the width of the result. */
static long long int_value(xoq_config_t *config, const char *section, const char *name,
                           long long default_value)
{
    const char *v = plain(config, section, name);
    /* Text without a number gives 0 here, not the default, which serves only a missing or array
       parameter. */
    return v ? read_integer(v, INT_MIN, INT_MAX) : default_value;
}

int16_t xoq_config_get_int16_default(xoq_config_t *config, const char *section, const char *name,
                                     int16_t default_value)
{
    /* The clamp is to int, not to 16 bits, so the cast drops the upper bits: "70000" becomes 4464
       and "40000" becomes -25536. */
    return (int16_t)int_value(config, section, name, default_value);
}

int16_t xoq_config_get_int16(xoq_config_t *config, const char *section, const char *name)
{
    return xoq_config_get_int16_default(config, section, name, 0);
}

uint16_t xoq_config_get_uint16_default(xoq_config_t *config, const char *section, const char *name,
                                       uint16_t default_value)
{
    /* Narrowed in the same way: "65535" is kept, "65536" becomes 0 and "-1" becomes 65535. */
    return (uint16_t)int_value(config, section, name, default_value);
}

uint16_t xoq_config_get_uint16(xoq_config_t *config, const char *section, const char *name)
{
    return xoq_config_get_uint16_default(config, section, name, 0);
}

int32_t xoq_config_get_int32_default(xoq_config_t *config, const char *section, const char *name,
                                     int32_t default_value)
{
    /* The value is already within int, so this cast loses nothing; "3000000000" arrives as
       2147483647. */
    return (int32_t)int_value(config, section, name, default_value);
}

int32_t xoq_config_get_int32(xoq_config_t *config, const char *section, const char *name)
{
    return xoq_config_get_int32_default(config, section, name, 0);
}

int64_t xoq_config_get_int64_default(xoq_config_t *config, const char *section, const char *name,
                                     int64_t default_value)
{
    const char *v = plain(config, section, name);
    return v ? (int64_t)read_integer(v, LLONG_MIN, LLONG_MAX) : default_value;
}

int64_t xoq_config_get_int64(xoq_config_t *config, const char *section, const char *name)
{
    return xoq_config_get_int64_default(config, section, name, 0);
}

uint64_t xoq_config_get_uint64_default(xoq_config_t *config, const char *section, const char *name,
                                       uint64_t default_value)
{
    const char *v = plain(config, section, name);
    /* Read as a signed number and then converted, so "-1" becomes 18446744073709551615. */
    return v ? (uint64_t)read_integer(v, LLONG_MIN, LLONG_MAX) : default_value;
}

uint64_t xoq_config_get_uint64(xoq_config_t *config, const char *section, const char *name)
{
    return xoq_config_get_uint64_default(config, section, name, 0);
}

/* "%u": optional white space and sign, then at least one digit. Returns 1 and the value, or 0. */
static int scan_uint32(const char *text, uint32_t *out)
{
    const char *p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
        p++;
    }
    /* Steps over one sign only to check for a digit; p stays on the sign so that read_integer sees
       it. "+-5" is refused. */
    const char *digits = p + (*p == '+' || *p == '-');
    if (*digits < '0' || *digits > '9') {
        return 0;
    }
    /* Both bounds have the size of UINT32_MAX: "5000000000" gives 4294967295, "-1" wraps to
       4294967295 and "-4294967295" to 1. */
    long long v = read_integer(p, -(long long)UINT32_MAX, UINT32_MAX);
    *out = (uint32_t)v; /* a negative value wraps, as "%u" does */
    return 1;
}

uint32_t xoq_config_get_uint32(xoq_config_t *config, const char *section, const char *name)
{
    const char *v = plain(config, section, name);
    uint32_t out = 0;
    return v && scan_uint32(v, &out) ? out : 0;
}

uint32_t xoq_config_get_uint32_default(xoq_config_t *config, const char *section, const char *name,
                                       uint32_t default_value)
{
    const char *v = plain(config, section, name);
    uint32_t out = 0;
    /* Unlike the other integer getters, this one also falls back to default_value for text without
       a number: "abc" with default 7 gives 7, where xoq_config_get_int32_default gives 0. */
    return v && scan_uint32(v, &out) ? out : default_value;
}
