#ifndef XOQ_TIME_H
#define XOQ_TIME_H

#include <stdint.h>
#include <time.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

/* A time stamp: whole seconds and nanoseconds. */
typedef struct xoq_timespec {
    int64_t tv_sec;
    int32_t tv_nsec;
} xoq_timespec_t;

/* xoq_usleep sleeps for microseconds / 1000 whole milliseconds; below 1000 microseconds (and for
 * negative values) it only yields the processor. */
void xoq_usleep(int64_t microseconds);

/* xoq_timespec_diff_ms returns end - start in milliseconds (seconds * 1000 + nanoseconds /
 * 1000000, wrapped to 32 bits) and, when out_diff is not NULL, stores the difference with the
 * nanoseconds in 0..999999999 (borrowed from the seconds). Returns 0 and stores nothing when start
 * or end is NULL. */
int32_t xoq_timespec_diff_ms(const xoq_timespec_t *start, const xoq_timespec_t *end,
                             xoq_timespec_t *out_diff);

/* xoq_time_parse reads "YY.MM.DD_hh.mm.ss" (two-digit year of this century, month 1..12) into
 * *out as a normal broken-down time (tm_year counted from 1900, tm_mon from 0, tm_isdst -1);
 * fields that cannot be read stay 0. format is not used. Returns the position of text's
 * terminator, or NULL when text or out is NULL. */
const char *xoq_time_parse(const char *text, const char *format, struct tm *out);

XOQ_END_DECLS

#endif
