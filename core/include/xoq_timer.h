#ifndef XOQ_TIMER_H
#define XOQ_TIMER_H

/* Interval timers: a callback called every interval on a thread of the timer's own, first one
 * interval after creation. At most XOQ_INTERVAL_TIMERS_MAX timers exist at once. Callbacks of
 * different timers run concurrently with each other and with the creating thread. */

#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

#define XOQ_INTERVAL_TIMERS_MAX 15

typedef void (*xoq_timer_callback_t)(void *arg);

/* xoq_interval_timer_create starts a timer that calls callback(arg) every msec milliseconds.
 * Returns its handle, or NULL when 15 timers exist, msec is 0, callback is NULL or the system
 * refuses the thread. */
void *xoq_interval_timer_create(uint32_t msec, xoq_timer_callback_t callback, void *arg) XOQ_WUR;

/* xoq_interval_timer_delete stops the timer. When it returns, the callback is not running and
 * will not run again, so its argument may be released; called from the timer's own callback it
 * returns at once and the timer ends when the callback returns. Returns 0; -1 for a handle that
 * is not in the table (or an empty table); 1 when the system failed to end the thread. */
int xoq_interval_timer_delete(void *timer) XOQ_WUR;

XOQ_END_DECLS

#endif
