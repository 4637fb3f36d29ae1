/* Which lines the log file takes while the program repeats itself: a line that came already in
 * the same interval is counted instead of written once the interval has had its share of such
 * repeats. A link that goes down and up every few seconds makes every step of every reconnect
 * again; the first of each stays in the file, with a count of the rest. A line new in the
 * interval always goes in. */
#include <stdatomic.h>
#include <stdint.h>
#include <string.h>

#include "xoq_log.h"
#include "xoq_log_internal.h"

/* Twice the distinct lines an interval keeps track of: enough for every step of a connection. */
#define SEEN_SLOTS 2048u
#define SEEN_MAX (SEEN_SLOTS / 2u)

static _Atomic unsigned share = XOQ_LOG_COALESCE_SHARE_DEFAULT;
static _Atomic unsigned interval_ms = XOQ_LOG_COALESCE_INTERVAL_MS_DEFAULT;

/* Touched under the writer's output lock only. */
static uint64_t seen[SEEN_SLOTS]; /* hashes of the interval's lines; 0: a free slot */
static unsigned seen_count;
static unsigned repeats;  /* lines the file took in this interval that it had had before */
static unsigned left_out; /* lines counted instead */
static uint64_t started_ms;
static int started;

void xoq_log_coalesce_set(unsigned lines, unsigned ms)
{
    atomic_store(&share, lines);
    atomic_store(&interval_ms, ms > 0 ? ms : 1);
}

static uint64_t hash_of(const char *text, size_t len)
{
    uint64_t h = 14695981039346656037ull; /* FNV-1a */
    for (size_t i = 0; i < len; i++) {
        h = (h ^ (unsigned char)text[i]) * 1099511628211ull;
    }
    return h != 0 ? h : 1;
}

/* 1 when the hash was there already; else it is added (while there is room). */
static int seen_before(uint64_t h)
{
    for (unsigned i = (unsigned)(h % SEEN_SLOTS);; i = (i + 1) % SEEN_SLOTS) {
        if (seen[i] == h) {
            return 1;
        }
        if (seen[i] == 0) {
            if (seen_count < SEEN_MAX) {
                seen[i] = h;
                seen_count++;
            }
            return 0;
        }
    }
}

unsigned xoq_log_coalesce_end(void)
{
    unsigned n = left_out;
    memset(seen, 0, sizeof seen);
    seen_count = repeats = left_out = 0;
    started = 0;
    return n;
}

unsigned xoq_log_coalesce_roll(uint64_t now_ms)
{
    if (started && now_ms - started_ms < atomic_load(&interval_ms)) {
        return 0;
    }
    unsigned n = xoq_log_coalesce_end();
    started = 1;
    started_ms = now_ms;
    return n;
}

int xoq_log_coalesce_keep(const char *line, size_t len)
{
    if (!seen_before(hash_of(line, len))) {
        return 1;
    }
    if (repeats >= atomic_load(&share)) {
        left_out++;
        return 0;
    }
    repeats++;
    return 1;
}

unsigned xoq_log_coalesce_interval_ms(void)
{
    return atomic_load(&interval_ms);
}
