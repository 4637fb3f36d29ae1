#ifndef XOQ_CPU_MONITOR_H
#define XOQ_CPU_MONITOR_H

/* The processor monitor: the load of the machine and of each processor since the previous
 * query, read from the kernel's processor time counters (/proc/stat). Times are in units of
 * 100 nanoseconds. One thread at a time. */

#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

#define XOQ_CPU_MAX 64

typedef struct xoq_cpu {
    uint32_t ncpu;       /* processor index; 0 for the machine */
    float load;          /* percent since the previous query; 0 when no time passed */
    uint64_t total_time; /* busy and idle time */
    uint64_t idle_time;  /* idle, waiting for I/O included */
} xoq_cpu_t;

typedef struct xoq_cpu_stats {
    uint32_t cpu_cores_count; /* at most XOQ_CPU_MAX */
    xoq_cpu_t cpu_summary;
    xoq_cpu_t cpus[XOQ_CPU_MAX];
} xoq_cpu_stats_t;

/* xoq_cpu_monitor_init counts the processors (the first 64 are reported, the rest noted once
 * in the log), takes a first sample so that the next query measures from now, and returns 0. */
int xoq_cpu_monitor_init(void);

/* xoq_cpu_monitor_deinit does nothing. */
void xoq_cpu_monitor_deinit(void);

/* xoq_cpu_get_stats returns the loads since the previous query (or since init); all zero
 * (logged) when the counters cannot be read. */
xoq_cpu_stats_t xoq_cpu_get_stats(void);

#ifdef XOQ_TEST_SEAMS
/* Test-only seam, absent from builds without XOQ_TEST_SEAMS: read the counters from path instead
 * of /proc/stat; NULL returns to /proc/stat. Takes effect at the next init or query. */
void xoq_cpu_monitor_set_stat_path(const char *path);
#endif

XOQ_END_DECLS

#endif
