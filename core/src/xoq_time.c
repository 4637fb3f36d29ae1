/* Sleeping, time-stamp differences and the "YY.MM.DD_hh.mm.ss" time text. */
#define _GNU_SOURCE
#include "xoq_time.h"

#include <errno.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>

void xoq_usleep(int64_t microseconds)
{
    /* Fractions of a millisecond are dropped: 1500 sleeps for 1 ms, and anything below 1000 only
       yields the processor. */
    int64_t ms = microseconds / 1000;
    if (ms <= 0) {
        sched_yield();
        return;
    }
    struct timespec left = {.tv_sec = ms / 1000, .tv_nsec = (long)(ms % 1000) * 1000000L};
    /* An interrupted nanosleep stores the remaining time in left, so the loop resumes with that
       and not the full delay. */
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

int32_t xoq_timespec_diff_ms(const xoq_timespec_t *start, const xoq_timespec_t *end,
                             xoq_timespec_t *out_diff)
{
    if (start == NULL || end == NULL) {
        return 0;
    }
    /* Unsigned arithmetic wraps where signed arithmetic would be undefined. */
    uint64_t sec = (uint64_t)end->tv_sec - (uint64_t)start->tv_sec;
    int64_t nsec = (int64_t)end->tv_nsec - start->tv_nsec;
    /* Borrows a second to keep the nanoseconds non-negative: from 1.9 s to 2.1 s gives 1 s and
       -800000000 ns, which becomes 0 s and 200000000 ns, or 200 ms. */
    if (nsec < 0) {
        sec -= 1;
        nsec += 1000000000;
    }
    if (out_diff != NULL) {
        out_diff->tv_sec = (int64_t)sec;
        out_diff->tv_nsec = (int32_t)nsec;
    }
    return (int32_t)(uint32_t)(sec * 1000u + (uint64_t)(nsec / 1000000));
}

const char *xoq_time_parse(const char *text, const char *format, struct tm *out)
{
    (void)format;
    if (text == NULL || out == NULL) {
        return NULL;
    }
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    (void)sscanf(text, "%u.%u.%u_%u.%u.%u", &year, &month, &day, &hour, &minute, &second);
    memset(out, 0, sizeof *out);
    out->tm_sec = (int)second;
    out->tm_min = (int)minute;
    out->tm_hour = (int)hour;
    out->tm_mday = (int)day;
    out->tm_mon = month > 0 ? (int)month - 1 : 0;
    /* Only the last two digits count and the century is always 2000: 24 and 2024 both give 124, as
       tm_year counts from 1900. */
    out->tm_year = (int)(year % 100) + 100;
    out->tm_isdst = -1;
    return text + strlen(text);
}
