#ifndef XOQ_LOG_INTERNAL_H
#define XOQ_LOG_INTERNAL_H

/* Shared between the logging files only: the queued record, its formatter and the file helpers. */

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "xoq_attrs.h"

/* A record holds at most this many characters before its terminator. */
#define XOQ_LOG_LINE_MAX 998
#define XOQ_LOG_RECORD_SIZE 1000
#define XOQ_LOG_LEVEL_COUNT 16

typedef struct xoq_log_record {
    char text[XOQ_LOG_RECORD_SIZE];
    uint32_t prefix_len; /* leading characters of text that are the colour prefix */
    uint32_t body_at;    /* where the level tag starts, past the time stamp */
    unsigned priority;   /* the level's syslog priority, 2 (critical) to 7 (debug) */
    uint32_t len;        /* characters of text before its terminator */
    struct xoq_log_record *next;
} xoq_log_record;

/* xoq_log_record_format fills rec (zeroed by the caller) with one whole line: colour prefix, time
 * stamp, level tag, "[" module tag "] ", the message and "\n", cut to XOQ_LOG_LINE_MAX characters
 * with "...\n" at the end when it does not fit. level must be below XOQ_LOG_LEVEL_COUNT. */
void xoq_log_record_format(xoq_log_record *rec, const char *module_tag, unsigned level,
                           const char *format, va_list args) XOQ_PRINTF(4, 0);

/* xoq_log_file_open opens path for appending, creating it (0640) when missing, without following
 * a symbolic link in its last component and refusing anything but a regular file with one name;
 * a file others may read or anyone but its owner may write gets 0640 at most. Returns the
 * stream, or NULL with errno set. */
FILE *xoq_log_file_open(const char *path);

/* xoq_log_path_is_file is 1 when path names a regular file itself (not through a link), else 0:
 * a link planted where the file was makes the writer reopen, which then refuses it. */
int xoq_log_path_is_file(const char *path);

/* The file's share of repeated lines (xoq_log_coalesce.c), all under the writer's output lock
 * but the setter. xoq_log_coalesce_roll begins a new interval once the current one is over and
 * returns the count of lines the ended one left out (else 0); xoq_log_coalesce_end ends the
 * interval at once (a file switched) with that count. xoq_log_coalesce_keep is 1 when the line
 * (its text from the level tag on) goes to the file, 0 when it is only counted: it came already
 * in this interval, which has had its share of lines. */
void xoq_log_coalesce_set(unsigned lines, unsigned interval_ms);
unsigned xoq_log_coalesce_roll(uint64_t now_ms);
unsigned xoq_log_coalesce_end(void);
int xoq_log_coalesce_keep(const char *line, size_t len);
unsigned xoq_log_coalesce_interval_ms(void);

#endif
