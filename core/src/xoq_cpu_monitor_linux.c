/* The processor monitor over /proc/stat: the "cpu" line is the machine, the "cpuN" lines the
 * processors, in clock ticks that are converted to 100-nanosecond units. */
#define _GNU_SOURCE
#include <errno.h>
#include <inttypes.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "xoq_cpu_monitor.h"
#include "xoq_log.h"

/* Computes processor load from the difference between two readings of the kernel's counters.
   xoq_cpu_monitor_init fixes the processor count and stores a first reading as the baseline; each
   successful xoq_cpu_get_stats compares a fresh reading with it and then makes the fresh one the
   new baseline. All callers share that baseline, so a call shortens the interval the next caller
   sees. One mutex guards the shared state, and the static helpers that read the file run with it
   held. */
#define TAG "xoq_cpu_monitor"
#define DEFAULT_STAT_PATH "/proc/stat"

typedef struct sample {
    uint64_t total, idle;
} sample;

typedef struct reading {
    sample machine;
    sample cpus[XOQ_CPU_MAX];
    uint32_t cpus_read; /* processor lines seen, all of them, also past XOQ_CPU_MAX */
} reading;

static pthread_mutex_t monitor_lock = PTHREAD_MUTEX_INITIALIZER;
static uint32_t cpu_count;
static reading previous;
static xoq_cpu_stats_t last;

#ifdef XOQ_TEST_SEAMS
static char stat_path[4096] = DEFAULT_STAT_PATH;

/* NULL brings back the default path. The lock keeps the path from changing while a reading opens
   it. */
void xoq_cpu_monitor_set_stat_path(const char *path)
{
    pthread_mutex_lock(&monitor_lock);
    snprintf(stat_path, sizeof(stat_path), "%s", path ? path : DEFAULT_STAT_PATH);
    pthread_mutex_unlock(&monitor_lock);
}
#else
static const char stat_path[] = DEFAULT_STAT_PATH;
#endif

/* user nice system idle iowait irq softirq steal; total is their sum, idle idle + iowait. */
static int parse_times(const char *fields, sample *out)
{
    /* Fields the line does not have stay 0 in the sums; only the first four are required. */
    uint64_t v[8] = {0};
    int n = sscanf(fields,
                   "%" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64
                   " %" SCNu64 " %" SCNu64,
                   &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
    if (n < 4) {
        return -1;
    }
    /* Computed once and kept; the callers hold monitor_lock, which also protects this static. At
       100 ticks per second one tick is 10000000 / 100 = 100000 units. */
    static uint64_t units_per_tick;
    if (!units_per_tick) {
        long hz = sysconf(_SC_CLK_TCK);
        units_per_tick = 10000000u / (uint64_t)(hz > 0 ? hz : 100);
    }
    uint64_t total = 0;
    for (int i = 0; i < 8; i++) {
        total += v[i];
    }
    out->total = total * units_per_tick;
    out->idle = (v[3] + v[4]) * units_per_tick;
    return 0;
}

/* Reads the counters: 0, or the errno of the failed open. */
static int read_counters(reading *r)
{
    /* Zeroing first means a processor without a line, or a failed open, leaves zeros instead of
       stale values. */
    memset(r, 0, sizeof(*r));
    FILE *f = fopen(stat_path, "re");
    if (!f) {
        return errno ? errno : EIO;
    }
    char line[1024];
    while (fgets(line, sizeof(line), f)) {
        if (strncmp(line, "cpu", 3) != 0) {
            continue;
        }
        char *end = NULL;
        /* The character after "cpu" tells the lines apart: a space marks the machine total, a
           digit a single processor. */
        if (line[3] == ' ') {
            parse_times(line + 3, &r->machine);
        } else if (line[3] >= '0' && line[3] <= '9') {
            unsigned long index = strtoul(line + 3, &end, 10);
            r->cpus_read++;
            /* The slot comes from the number in the line, not from the order of lines, and the
               bound keeps writes inside the array. */
            if (index < XOQ_CPU_MAX) {
                parse_times(end, &r->cpus[index]);
            }
        }
    }
    fclose(f);
    return 0;
}

/* Percentage of the interval not spent idle. If total grows by 400 and idle by 100, the load is (1
   - 100/400) * 100 = 75. */
static float load_between(const sample *before, const sample *now)
{
    const uint64_t dtotal = now->total - before->total;
    /* Two readings within the same tick may show no progress; returning 0 avoids a division by
       zero. */
    if (dtotal == 0) {
        return 0.0f;
    }
    const double didle = (double)now->idle - (double)before->idle;
    return (float)((1.0 - didle / (double)dtotal) * 100.0);
}

static void fill(xoq_cpu_t *out, uint32_t index, const sample *before, const sample *now)
{
    out->ncpu = index;
    out->load = load_between(before, now);
    out->total_time = now->total;
    out->idle_time = now->idle;
}

int xoq_cpu_monitor_init(void)
{
    pthread_mutex_lock(&monitor_lock);
    reading r;
    uint32_t count;
    if (read_counters(&r) == 0 && r.cpus_read > 0) {
        count = r.cpus_read;
    } else {
        /* Without usable counters the online processor count stands in, with at least 1. */
        long online = sysconf(_SC_NPROCESSORS_ONLN);
        count = online > 0 ? (uint32_t)online : 1;
    }
    if (count > XOQ_CPU_MAX) {
        xoq_log_write(TAG, XOQ_LOG_WARNING, "%u processors, the first %u are reported", count,
                      (unsigned)XOQ_CPU_MAX);
        count = XOQ_CPU_MAX;
    }
    cpu_count = count;
    xoq_log_write(TAG, XOQ_LOG_DEBUG, "xoq_cpu_monitor_init(): Cpu core count: %d", (int)count);
    /* If the read failed this baseline is all zeros, and the first statistics then cover
       everything counted so far. */
    previous = r;
    memset(&last, 0, sizeof(last));
    pthread_mutex_unlock(&monitor_lock);
    return 0;
}

void xoq_cpu_monitor_deinit(void) {}

xoq_cpu_stats_t xoq_cpu_get_stats(void)
{
    pthread_mutex_lock(&monitor_lock);
    reading now;
    xoq_cpu_stats_t result;
    memset(&result, 0, sizeof(result));
    int err = read_counters(&now);
    /* On failure the caller gets an all-zero result and the baseline stays, so the next successful
       call covers the longer interval. */
    if (err) {
        xoq_log_write(TAG, XOQ_LOG_ERROR, "NtQuerySystemInformation returned an error %u",
                      (unsigned)err);
        pthread_mutex_unlock(&monitor_lock);
        return result;
    }
    if (now.cpus_read < cpu_count) {
        xoq_log_write(TAG, XOQ_LOG_WARNING,
                      "NtQuerySystemInformation: data size less than expected");
    }
    result.cpu_cores_count = cpu_count;
    for (uint32_t i = 0; i < cpu_count; i++) {
        fill(&result.cpus[i], i, &previous.cpus[i], &now.cpus[i]);
    }
    fill(&result.cpu_summary, 0, &previous.machine, &now.machine);
    previous = now;
    last = result;
    pthread_mutex_unlock(&monitor_lock);
    return result;
}
