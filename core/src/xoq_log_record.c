/* Formatting of one log line into its fixed-size record. */
#include <locale.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "xoq_log_internal.h"
#include "xoq_utf8.h"

#define ESC "\x1b"

/* priority is the syslog priority a journal reads from a "<N>" line prefix. */
typedef struct {
    const char *tag;
    const char *colour;
    unsigned priority;
} level_style;

/* clang-format off */
static const level_style level_styles[XOQ_LOG_LEVEL_COUNT] = {
    {" [DBG] ", ESC "[0;37;40m", 7},
    {" [INF] ", ESC "[1;32;40m", 6},
    {" [ * ] ", ESC "[0;32;40m", 5},
    {" [MSG] ", ESC "[1;33;40m", 5},
    {" [XOQ] ", ESC "[0;36;40m", 6},
    {" [WRN] ", ESC "[1;35;40m", 4},
    {" [ATT] ", ESC "[1;36;40m", 4},
    {" [ERR] ", ESC "[1;31;40m", 3},
    {" [ ! ] ", ESC "[1;37;41m", 2},
    {" [---] ", "", 6},
    {" [---] ", "", 6},
    {" [---] ", "", 6},
    {" [---] ", "", 6},
    {" [---] ", "", 6},
    {" [---] ", "", 6},
    {" [---] ", "", 6},
};
/* clang-format on */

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

/* How one character of a message is written: control characters (C0, DEL, and the C1 range
 * whether encoded in UTF-8 or as a lone byte) escaped, so a message can neither end its line nor
 * send a terminal a command; every other byte, and every well-formed UTF-8 character, as it is.
 * Writes the form to out and returns its length; *used is how many input bytes it stands for. */
static size_t escape_unit(char out[16], const unsigned char *in, size_t left, size_t *used)
{
    static const char short_forms[][2] = {{'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}};
    unsigned char c = in[0];
    *used = 1;
    if (c >= 0x20 && c < 0x7F) {
        out[0] = (char)c;
        return 1;
    }
    for (size_t i = 0; i < sizeof short_forms / sizeof short_forms[0]; i++) {
        if (c == (unsigned char)short_forms[i][0]) {
            out[0] = '\\';
            out[1] = short_forms[i][1];
            return 2;
        }
    }
    size_t seq = xoq_utf8_sequence_length(in, left);
    if (seq > 1 && !(c == 0xC2 && in[1] < 0xA0)) {
        memcpy(out, in, seq);
        *used = seq;
        return seq;
    }
    /* A C1 character spelt in UTF-8 is escaped as its two bytes. */
    *used = (c == 0xC2 && seq == 2) ? 2 : 1;
    size_t len = 0;
    for (size_t i = 0; i < *used; i++) {
        len += (size_t)snprintf(out + len, 16 - len, "\\x%02x", in[i]);
    }
    return len;
}

/* Appends the message escaped and the line end, or as much of it as fits before "...\n" when
 * the whole does not fit (complete is 0 when the message was already longer than its buffer).
 * An escape or a character is never cut in two. */
static void append_message(xoq_log_record *rec, const char *message, size_t len, int complete)
{
    const unsigned char *in = (const unsigned char *)message;
    const uint32_t start = rec->len;
    size_t at = 0;
    uint32_t cut_len = 0; /* record length at the last point where a cut still fits */
    while (at < len) {
        char unit[16];
        size_t used;
        size_t ulen = escape_unit(unit, in + at, len - at, &used);
        if (rec->len + ulen > XOQ_LOG_LINE_MAX - 1) {
            complete = 0;
            break;
        }
        memcpy(rec->text + rec->len, unit, ulen);
        rec->len += (uint32_t)ulen;
        if (rec->len <= XOQ_LOG_LINE_MAX - 4) {
            cut_len = rec->len;
        }
        at += used;
    }
    if (complete) {
        rec->text[rec->len++] = '\n';
    } else {
        rec->len = cut_len > start ? cut_len : start;
        memcpy(rec->text + rec->len, "...\n", 4);
        rec->len += 4;
    }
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
    /* The level tag without its leading space starts the line a journal gets. */
    rec->body_at = rec->prefix_len + (uint32_t)strlen(stamp) + 1;
    if (rec->body_at > rec->len) {
        rec->body_at = rec->len;
    }
    rec->priority = style->priority;
    append_capped(rec, "[", header_limit);
    append_capped(rec, module_tag, header_limit - 2);
    append_capped(rec, "] ", header_limit);

    char message[XOQ_LOG_LINE_MAX];
    int n = vsnprintf(message, sizeof message, format, args);
    if (n < 0) {
        n = 0;
    }
    size_t taken = (size_t)n < sizeof message ? (size_t)n : sizeof message - 1;
    append_message(rec, message, taken, (size_t)n == taken);
}
