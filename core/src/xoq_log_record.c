/* Formatting of one log line into its fixed-size record. */
#include <locale.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "xoq_log_internal.h"

#define ESC "\x1b"

typedef struct {
    const char *tag;
    const char *colour;
} level_style;

static const level_style level_styles[XOQ_LOG_LEVEL_COUNT] = {
    {" [DBG] ", ESC "[0;37;40m"},
    {" [INF] ", ESC "[1;32;40m"},
    {" [ * ] ", ESC "[0;32;40m"},
    {" [MSG] ", ESC "[1;33;40m"},
    {" [XOQ] ", ESC "[0;36;40m"},
    {" [WRN] ", ESC "[1;35;40m"},
    {" [ATT] ", ESC "[1;36;40m"},
    {" [ERR] ", ESC "[1;31;40m"},
    {" [ ! ] ", ESC "[1;37;41m"},
    {" [---] ", ""},
    {" [---] ", ""},
    {" [---] ", ""},
    {" [---] ", ""},
    {" [---] ", ""},
    {" [---] ", ""},
    {" [---] ", ""},
};

/* The time stamp is always written as the C locale writes it: a program whose locale was set
 * from the environment (every Qt program) must not change the format of its log files. */
static locale_t c_locale = (locale_t)0;
static pthread_once_t c_locale_once = PTHREAD_ONCE_INIT;

static void c_locale_create(void)
{
    c_locale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
}

static size_t format_stamp(char *out, size_t cap)
{
    time_t now = time(NULL);
    struct tm local;
    if (localtime_r(&now, &local) == NULL) {
        return 0;
    }
    pthread_once(&c_locale_once, c_locale_create);
    if (c_locale == (locale_t)0) {
        return strftime(out, cap, "[%x-%X]", &local);
    }
    return strftime_l(out, cap, "[%x-%X]", &local, c_locale);
}

/* Appends text to the record, at most until the record holds limit characters. */
static void append_capped(xoq_log_record *rec, const char *text, uint32_t limit)
{
    size_t room = limit > rec->len ? limit - rec->len : 0;
    size_t n = strnlen(text, room);
    memcpy(rec->text + rec->len, text, n);
    rec->len += (uint32_t)n;
    rec->text[rec->len] = '\0';
}

void xoq_log_record_format(xoq_log_record *rec, const char *module_tag, unsigned level,
                           const char *format, va_list args)
{
    /* The header may take up to this many characters, so a cut line always has room for its
     * "...\n" however long the module tag is. */
    const uint32_t header_limit = XOQ_LOG_LINE_MAX - 4;
    const level_style *style = &level_styles[level];
    char stamp[32];

    rec->len = 0;
    append_capped(rec, style->colour, header_limit);
    rec->prefix_len = rec->len;
    stamp[0] = '\0';
    if (format_stamp(stamp, sizeof stamp) == 0) {
        stamp[0] = '\0';
    }
    append_capped(rec, stamp, header_limit);
    append_capped(rec, style->tag, header_limit);
    append_capped(rec, "[", header_limit);
    append_capped(rec, module_tag, header_limit - 2);
    append_capped(rec, "] ", header_limit);

    uint32_t p = rec->len;
    size_t room = XOQ_LOG_LINE_MAX - p;
    int n = vsnprintf(rec->text + p, room, format, args);
    if (n < 0) {
        n = 0;
    }
    if ((size_t)n < room) {
        rec->len = p + (uint32_t)n;
        rec->text[rec->len++] = '\n';
    } else {
        memcpy(rec->text + XOQ_LOG_LINE_MAX - 4, "...\n", 4);
        rec->len = XOQ_LOG_LINE_MAX;
    }
    rec->text[rec->len] = '\0';
}
