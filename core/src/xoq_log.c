/* The process-wide logger: callers format and queue whole lines, one writer thread writes them to
 * the console (on a terminal with the colour prefix, elsewhere as a journal reads them) and to
 * the log file (without the colour prefix). */
#include <pthread.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "xoq_file_utils.h"
#include "xoq_log.h"
#include "xoq_log_internal.h"

/* The queue and the writer's life. */
static pthread_mutex_t queue_lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t queue_ready = PTHREAD_COND_INITIALIZER;   /* records queued, or stop */
static pthread_cond_t queue_written = PTHREAD_COND_INITIALIZER; /* a batch is out */
static xoq_log_record *queue_head;
static xoq_log_record *queue_tail;
static uint32_t queue_count;
static uint64_t queued_total;  /* records ever queued */
static uint64_t written_total; /* records ever taken out and written */
static unsigned dropped_count; /* refused while no writer ran */
static bool writer_running;
static bool stop_requested;
static uint64_t stop_target; /* queued_total when the stop was asked: what the writer still owes */

/* Touched only by xoq_log_init and xoq_log_deinit, which run from one thread at a time. */
static pthread_t writer_thread;
static bool writer_joinable;

/* Where lines go; the writer holds output_lock for a whole batch, so a re-init never swaps the
 * file under a batch being written. */
static pthread_mutex_t output_lock = PTHREAD_MUTEX_INITIALIZER;
static FILE *log_file;
static char *log_path;
static char *log_folder;
static FILE *console_stream; /* NULL: the standard output */
/* The file's bytes as far as the writer knows them, and whether the cap ended its writing. */
static uint64_t file_bytes;
static bool file_capped;
static _Atomic uint64_t file_cap = XOQ_LOG_FILE_CAP_DEFAULT;
static xoq_log_console_style console_style = XOQ_LOG_CONSOLE_AUTO;

static _Atomic unsigned level_threshold;
static _Atomic size_t tag_width;

static void queue_append_locked(xoq_log_record *rec)
{
    rec->next = NULL;
    if (queue_tail != NULL) {
        queue_tail->next = rec;
    } else {
        queue_head = rec;
    }
    queue_tail = rec;
    queue_count++;
    queued_total++;
    pthread_cond_signal(&queue_ready);
}

/* Without a writer nothing drains the queue, so it is bounded then. A running writer that falls
 * behind (a console nobody reads, a slow disk) makes callers wait for its batch instead, so the
 * queue never grows without bound and no line is lost. */
static void queue_push(xoq_log_record *rec)
{
    pthread_mutex_lock(&queue_lock);
    while (writer_running && queue_count >= XOQ_LOG_IDLE_QUEUE_LIMIT) {
        pthread_cond_wait(&queue_written, &queue_lock);
    }
    if (!writer_running && queue_count >= XOQ_LOG_IDLE_QUEUE_LIMIT) {
        dropped_count++;
        pthread_mutex_unlock(&queue_lock);
        free(rec);
        return;
    }
    queue_append_locked(rec);
    pthread_mutex_unlock(&queue_lock);
}

static void record_vpush(const char *module_tag, unsigned level, const char *format, va_list args)
    XOQ_PRINTF(3, 0);

static void record_vpush(const char *module_tag, unsigned level, const char *format, va_list args)
{
    xoq_log_record *rec = calloc(1, sizeof *rec);
    if (rec == NULL) {
        return;
    }
    xoq_log_record_format(rec, module_tag, level, format, args);
    queue_push(rec);
}

static void record_push(const char *module_tag, unsigned level, const char *format, ...)
    XOQ_PRINTF(3, 4);

static void record_push(const char *module_tag, unsigned level, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    record_vpush(module_tag, level, format, args);
    va_end(args);
}

void xoq_log_write(const char *module_tag, unsigned level, const char *format, ...)
{
    if (module_tag == NULL || format == NULL || level >= XOQ_LOG_LEVEL_COUNT ||
        level < atomic_load_explicit(&level_threshold, memory_order_relaxed)) {
        return;
    }
    va_list args;
    va_start(args, format);
    record_vpush(module_tag, level, format, args);
    va_end(args);
}

/* A file opened anew is counted from what it holds: the day's file of an earlier run of the day
 * keeps its cap. */
static void output_count_file_locked(void)
{
    struct stat st;
    file_bytes = log_file != NULL && fstat(fileno(log_file), &st) == 0 ? (uint64_t)st.st_size : 0;
    file_capped = false;
}

/* A log file that was deleted, or whose folder was removed, is made again before the batch. */
static void output_refresh_file_locked(void)
{
    if (log_path == NULL) {
        return;
    }
    if (log_file != NULL && xoq_log_path_is_file(log_path)) {
        return;
    }
    if (log_file != NULL) {
        fclose(log_file);
    }
    log_file = xoq_log_file_open(log_path);
    if (log_file == NULL && log_folder != NULL && xoq_mkdir_with_parents(log_folder) == 0) {
        log_file = xoq_log_file_open(log_path);
    }
    output_count_file_locked();
}

static bool console_is_journal_locked(FILE *console)
{
    if (console_style != XOQ_LOG_CONSOLE_AUTO) {
        return console_style == XOQ_LOG_CONSOLE_JOURNAL;
    }
    int fd = fileno(console);
    return fd < 0 || !isatty(fd);
}

/* A journal (or any reader of a pipe or file) stamps lines itself and takes the priority from a
 * "<N>" prefix; colour codes would only be noise there. */
static void console_write(FILE *console, bool journal, const xoq_log_record *rec)
{
    if (journal) {
        (void)fprintf(console, "<%u>", rec->priority);
        (void)fwrite(rec->text + rec->body_at, 1, rec->len - rec->body_at, console);
    } else {
        (void)fwrite(rec->text, 1, rec->len, console);
    }
    (void)fflush(console);
}

static void file_put_locked(const xoq_log_record *rec)
{
    const size_t len = rec->len - rec->prefix_len;
    if (fwrite(rec->text + rec->prefix_len, 1, len, log_file) == len) {
        file_bytes += len;
    }
    (void)fflush(log_file);
}

/* A line of the logger's own, in the file and, with a console, there too. */
static void notice_locked(FILE *console, bool journal, const char *format, ...) XOQ_PRINTF(3, 4);

static void notice_locked(FILE *console, bool journal, const char *format, ...)
{
    xoq_log_record notice;
    memset(&notice, 0, sizeof notice);
    va_list args;
    va_start(args, format);
    xoq_log_record_format(&notice, "xoq_log", XOQ_LOG_WARNING, format, args);
    va_end(args);
    file_put_locked(&notice);
    if (console != NULL) {
        console_write(console, journal, &notice);
    }
}

/* The file takes the record while it stays within the cap; the record that would pass it is
 * replaced by one line that says so, in the file and on the console, and the file takes nothing
 * more until another one is opened (the next day's, or this one made again). */
static void file_write_locked(FILE *console, bool journal, const xoq_log_record *rec)
{
    const uint64_t cap = atomic_load_explicit(&file_cap, memory_order_relaxed);
    if (file_bytes + (rec->len - rec->prefix_len) + XOQ_LOG_RECORD_SIZE > cap) {
        file_capped = true;
        notice_locked(console, journal,
                      "This log file reached its cap of %llu bytes: the rest of the day's lines "
                      "go to the console only",
                      (unsigned long long)cap);
        return;
    }
    file_put_locked(rec);
}

/* The count of the lines an interval left out ends that interval in the file. */
static void file_end_interval_locked(unsigned left_out)
{
    if (left_out > 0 && log_file != NULL && !file_capped) {
        notice_locked(NULL, false,
                      "%u lines left out of this file, each the same as one written earlier in "
                      "the same %u s (the console has every line)",
                      left_out, (xoq_log_coalesce_interval_ms() + 999) / 1000);
    }
}

static uint64_t monotonic_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u;
}

/* Write failures (a full disk, no console) are ignored: the record is done with either way. */
static void output_write_batch(const xoq_log_record *batch)
{
    pthread_mutex_lock(&output_lock);
    output_refresh_file_locked();
    FILE *console = console_stream != NULL ? console_stream : stdout;
    const bool journal = console_is_journal_locked(console);
    for (const xoq_log_record *rec = batch; rec != NULL; rec = rec->next) {
        file_end_interval_locked(xoq_log_coalesce_roll(monotonic_ms()));
        if (log_file != NULL && !file_capped &&
            xoq_log_coalesce_keep(rec->text + rec->body_at, rec->len - rec->body_at)) {
            file_write_locked(console, journal, rec);
        }
        console_write(console, journal, rec);
    }
    pthread_mutex_unlock(&output_lock);
}

static void *xoq_log_writer_thread(void *unused)
{
    (void)unused;
    pthread_mutex_lock(&queue_lock);
    for (;;) {
        while (queue_head == NULL && !stop_requested) {
            pthread_cond_wait(&queue_ready, &queue_lock);
        }
        /* Callers that go on logging never let the queue run empty: a stop waits for the
         * records queued before it only, and later ones wait in the idle queue. */
        if (queue_head == NULL || (stop_requested && written_total >= stop_target)) {
            break;
        }
        xoq_log_record *batch = queue_head;
        uint32_t n = queue_count;
        queue_head = queue_tail = NULL;
        queue_count = 0;
        pthread_mutex_unlock(&queue_lock);

        output_write_batch(batch);
        while (batch != NULL) {
            xoq_log_record *next = batch->next;
            free(batch);
            batch = next;
        }

        pthread_mutex_lock(&queue_lock);
        written_total += n;
        pthread_cond_broadcast(&queue_written);
    }
    writer_running = false;
    pthread_cond_broadcast(&queue_written);
    pthread_mutex_unlock(&queue_lock);
    return NULL;
}

/* The writer only writes: signals meant for the program (a stop request the program waits for
 * with its own mask) never land on it, and a console whose reader has gone fails its writes with
 * EPIPE instead of ending the program. Faults of the thread itself stay deliverable. */
static int writer_thread_create(void)
{
    sigset_t blocked, saved;
    sigfillset(&blocked);
    const int faults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS};
    for (size_t i = 0; i < sizeof faults / sizeof faults[0]; i++) {
        sigdelset(&blocked, faults[i]);
    }
    pthread_sigmask(SIG_SETMASK, &blocked, &saved);
    int rc = pthread_create(&writer_thread, NULL, xoq_log_writer_thread, NULL);
    pthread_sigmask(SIG_SETMASK, &saved, NULL);
    return rc;
}

static int writer_start(void)
{
    pthread_mutex_lock(&queue_lock);
    writer_running = true;
    stop_requested = false;
    unsigned dropped = dropped_count;
    dropped_count = 0;
    pthread_mutex_unlock(&queue_lock);
    if (writer_thread_create() != 0) {
        pthread_mutex_lock(&queue_lock);
        writer_running = false;
        dropped_count += dropped;
        pthread_cond_broadcast(&queue_written); /* callers waiting for room: no writer after all */
        pthread_mutex_unlock(&queue_lock);
        return -1;
    }
    writer_joinable = true;
    /* Only now: a full queue makes the notice wait for the writer to make room. */
    if (dropped > 0) {
        record_push("xoq_log", XOQ_LOG_WARNING, "%u records dropped while no writer ran", dropped);
    }
    return 0;
}

static char *copy_or_null(const char *text)
{
    return text != NULL ? strdup(text) : NULL;
}

/* Puts the new file in place of the old one; the old one is closed once no batch can use it. */
static void output_swap(FILE *file, char *path, char *folder)
{
    pthread_mutex_lock(&output_lock);
    file_end_interval_locked(xoq_log_coalesce_end());
    FILE *old_file = log_file;
    char *old_path = log_path;
    char *old_folder = log_folder;
    log_file = file;
    log_path = path;
    log_folder = folder;
    output_count_file_locked();
    pthread_mutex_unlock(&output_lock);
    if (old_file != NULL) {
        fclose(old_file);
    }
    free(old_path);
    free(old_folder);
}

int xoq_log_init(const char *program_name, const char *log_file_path, const char *log_folder_path)
{
    (void)program_name;
    srand((unsigned)time(NULL));
    atomic_store(&tag_width, 0);

    FILE *file = NULL;
    if (log_file_path != NULL) {
        file = xoq_log_file_open(log_file_path);
        if (file == NULL) {
            fprintf(stderr, "Can't open log file %s to append\n", log_file_path);
            return -1;
        }
    }
    output_swap(file, copy_or_null(log_file_path), copy_or_null(log_folder_path));
    if (writer_joinable) {
        return 0;
    }
    return writer_start();
}

void xoq_log_deinit(void)
{
    if (writer_joinable) {
        pthread_mutex_lock(&queue_lock);
        stop_requested = true;
        stop_target = queued_total;
        pthread_cond_signal(&queue_ready);
        pthread_mutex_unlock(&queue_lock);
        pthread_join(writer_thread, NULL);
        writer_joinable = false;
    }
    output_swap(NULL, NULL, NULL);
}

int xoq_log_flush(void)
{
    pthread_mutex_lock(&queue_lock);
    uint64_t target = queued_total;
    while (writer_running && written_total < target) {
        pthread_cond_wait(&queue_written, &queue_lock);
    }
    int rc = written_total >= target ? 0 : -1;
    pthread_mutex_unlock(&queue_lock);
    return rc;
}

void xoq_log_set_file_share(unsigned lines, unsigned interval_ms)
{
    xoq_log_coalesce_set(lines, interval_ms);
}

void xoq_log_set_file_cap(uint64_t bytes)
{
    atomic_store_explicit(&file_cap, bytes, memory_order_relaxed);
}

void xoq_log_set_console(FILE *stream)
{
    pthread_mutex_lock(&output_lock);
    console_stream = stream;
    pthread_mutex_unlock(&output_lock);
}

void xoq_log_set_console_style(xoq_log_console_style style)
{
    pthread_mutex_lock(&output_lock);
    console_style = style;
    pthread_mutex_unlock(&output_lock);
}

unsigned xoq_log_get_level(void)
{
    return atomic_load_explicit(&level_threshold, memory_order_relaxed);
}

unsigned xoq_log_set_level(unsigned level)
{
    atomic_store_explicit(&level_threshold, level, memory_order_relaxed);
    return level;
}

void xoq_log_set_tag_width(size_t width)
{
    if (width >= 100) {
        fprintf(stderr, "Can't set width %zu", width);
        return;
    }
    atomic_store(&tag_width, width);
}

size_t xoq_log_get_tag_width(void)
{
    return atomic_load(&tag_width);
}
