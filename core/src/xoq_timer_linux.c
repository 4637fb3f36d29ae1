/* Interval timers on threads of their own: each timer thread waits on its condition variable
 * until the next due time (monotonic clock) or until it is cancelled, so deleting a timer
 * wakes it at once and joins it. */
#define _GNU_SOURCE
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "xoq_timer.h"

typedef struct xoq_timer {
    pthread_t thread;
    pthread_mutex_t lock;
    pthread_cond_t wake;
    int cancelled;
    int self_deleted; /* deleted from its own callback: the thread frees the timer */
    uint32_t msec;
    xoq_timer_callback_t callback;
    void *arg;
} xoq_timer;

/* The table: one lock for its whole life, so no check races with a change. */
static pthread_mutex_t table_lock = PTHREAD_MUTEX_INITIALIZER;
static xoq_timer *table[XOQ_INTERVAL_TIMERS_MAX];
static int32_t table_count;

static void add_ms(struct timespec *t, uint32_t ms)
{
    t->tv_sec += ms / 1000;
    t->tv_nsec += (long)(ms % 1000) * 1000000L;
    if (t->tv_nsec >= 1000000000L) {
        t->tv_sec++;
        t->tv_nsec -= 1000000000L;
    }
}

static int before(const struct timespec *a, const struct timespec *b)
{
    return a->tv_sec < b->tv_sec || (a->tv_sec == b->tv_sec && a->tv_nsec < b->tv_nsec);
}

static void free_timer(xoq_timer *t)
{
    pthread_cond_destroy(&t->wake);
    pthread_mutex_destroy(&t->lock);
    free(t);
}

/* Waits until due or cancelled; returns 1 when the callback is due, 0 when cancelled. */
static int wait_until(xoq_timer *t, const struct timespec *due)
{
    pthread_mutex_lock(&t->lock);
    int rc = 0;
    while (!t->cancelled && rc != ETIMEDOUT) {
        rc = pthread_cond_timedwait(&t->wake, &t->lock, due);
    }
    int fire = !t->cancelled;
    pthread_mutex_unlock(&t->lock);
    return fire;
}

static void *timer_thread(void *p)
{
    xoq_timer *t = p;
    struct timespec due;
    clock_gettime(CLOCK_MONOTONIC, &due);
    add_ms(&due, t->msec);
    while (wait_until(t, &due)) {
        t->callback(t->arg);
        add_ms(&due, t->msec);
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (before(&due, &now)) { /* a slow callback: skip the ticks it missed */
            due = now;
            add_ms(&due, t->msec);
        }
    }
    pthread_mutex_lock(&t->lock);
    int self_deleted = t->self_deleted;
    pthread_mutex_unlock(&t->lock);
    if (self_deleted) {
        free_timer(t);
    }
    return NULL;
}

static xoq_timer *new_timer(uint32_t msec, xoq_timer_callback_t callback, void *arg)
{
    xoq_timer *t = calloc(1, sizeof(*t));
    if (!t) {
        return NULL;
    }
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    int rc = pthread_cond_init(&t->wake, &attr);
    pthread_condattr_destroy(&attr);
    if (rc != 0 || pthread_mutex_init(&t->lock, NULL) != 0) {
        if (rc == 0) {
            pthread_cond_destroy(&t->wake);
        }
        free(t);
        return NULL;
    }
    t->msec = msec;
    t->callback = callback;
    t->arg = arg;
    return t;
}

/* Starts the thread with every signal blocked, so signals keep going to the program's threads. */
static int start_thread(xoq_timer *t)
{
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    int rc = pthread_create(&t->thread, NULL, timer_thread, t);
    pthread_sigmask(SIG_SETMASK, &old, NULL);
    return rc;
}

void *xoq_interval_timer_create(uint32_t msec, xoq_timer_callback_t callback, void *arg)
{
    if (msec == 0 || !callback) {
        return NULL;
    }
    pthread_mutex_lock(&table_lock);
    xoq_timer *t = table_count < XOQ_INTERVAL_TIMERS_MAX ? new_timer(msec, callback, arg) : NULL;
    if (t && start_thread(t) != 0) {
        free_timer(t);
        t = NULL;
    }
    if (t) {
        table[table_count++] = t;
    }
    pthread_mutex_unlock(&table_lock);
    return t;
}

/* Removes t from the table, closing the gap: 0, or -1 when it is not there. */
static int take_from_table(const xoq_timer *t)
{
    pthread_mutex_lock(&table_lock);
    int rc = -1;
    for (int32_t i = 0; i < table_count; i++) {
        if (table[i] != t) {
            continue;
        }
        memmove(&table[i], &table[i + 1], (size_t)(table_count - i - 1) * sizeof(table[0]));
        table[--table_count] = NULL;
        rc = 0;
        break;
    }
    pthread_mutex_unlock(&table_lock);
    return rc;
}

int xoq_interval_timer_delete(void *timer)
{
    xoq_timer *t = timer;
    if (!t || take_from_table(t) != 0) {
        return -1;
    }
    const int own_thread = pthread_equal(pthread_self(), t->thread);
    pthread_mutex_lock(&t->lock);
    t->cancelled = 1;
    t->self_deleted = own_thread;
    pthread_cond_signal(&t->wake);
    pthread_mutex_unlock(&t->lock);
    if (own_thread) {
        return pthread_detach(t->thread) == 0 ? 0 : 1;
    }
    int rc = pthread_join(t->thread, NULL);
    free_timer(t);
    return rc == 0 ? 0 : 1;
}
