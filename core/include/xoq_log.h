#ifndef XOQ_LOG_H
#define XOQ_LOG_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <wchar.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

/* Log levels 0..15; 9..15 have no name and the tag " [---] ". */
typedef enum xoq_log_level {
    XOQ_LOG_DEBUG = 0,
    XOQ_LOG_INFO = 1,
    XOQ_LOG_NOTICE = 2,
    XOQ_LOG_MESSAGE = 3,
    XOQ_LOG_PLATFORM = 4,
    XOQ_LOG_WARNING = 5,
    XOQ_LOG_ATTENTION = 6,
    XOQ_LOG_ERROR = 7,
    XOQ_LOG_FATAL = 8
} xoq_log_level;

/* xoq_log_write formats one line and queues it for the writer thread; it never does file output
 * itself. Nothing happens for a null module tag, a level above 15 or below the threshold.
 * The line (as the file and a terminal get it; see xoq_log_set_console_style) is colour prefix,
 * "[%x-%X]" time stamp (always in the C locale), level tag,
 * "[" module tag "] ", the message and "\n", at most 998 characters: a message that does not fit
 * is cut and the line ends in "...\n"; so is a module tag that leaves no room for that end.
 * Control characters of the message are written escaped ("\n", "\r", "\t", else "\x1b" and
 * the like, also for C1 characters and bytes that are no UTF-8), so a record stays one line
 * and sends a terminal nothing; well-formed UTF-8 characters are written as they are. */
void xoq_log_write(const char *module_tag, unsigned level, const char *format, ...)
    XOQ_PRINTF(3, 4);

/* Without a running writer thread (before xoq_log_init, after a failed one, after
 * xoq_log_deinit) at most this many records stay queued; later ones are dropped and counted, and
 * the writer reports the count in one line when it starts. While the writer runs, a caller that
 * finds this many records queued waits until the writer has written a batch. */
#define XOQ_LOG_IDLE_QUEUE_LIMIT 10000u

/* xoq_log_init starts logging to the console and, with a non-null path, to that file (appended
 * to, created 0644 when missing; never opened through a symbolic link, and only a regular file
 * with no other name that belongs to the effective user). program_name is not used. log_folder is
 * the folder made again, with its parents, when the file and its folder disappear while logging
 * runs. May be called again while logging runs to switch files: the previous file is closed and the
 * one writer thread goes on. Returns 0, or -1 when the file cannot be opened: then "Can't open log
 * file <path> to append" goes to stderr, the previous state is kept and no writer thread is
 * started. */
int xoq_log_init(const char *program_name, const char *log_file_path,
                 const char *log_folder) XOQ_WUR;

/* xoq_log_init_wide is xoq_log_init with the path as wide text and no folder. */
int xoq_log_init_wide(const char *program_name, const wchar_t *log_file_path) XOQ_WUR;

/* xoq_log_deinit stops the writer thread once it has written the records queued before the call,
 * even while other threads go on logging, and closes the file. Records queued later that the
 * last batch did not take stay queued (see XOQ_LOG_IDLE_QUEUE_LIMIT) until the next init. */
void xoq_log_deinit(void);

/* xoq_log_flush waits until every record queued before the call has been written. Returns 0, or
 * -1 when no writer thread runs (the records then stay queued). */
int xoq_log_flush(void) XOQ_WUR;

/* The day's file is capped: once this many bytes are in it, one line in the file (and on the
 * console) says so, and the rest of the lines go to the console alone until another file is opened
 * (xoq_log_init, as the next day's file is; or the same file made again after it was removed). A
 * file opened anew counts what it already holds. xoq_log_set_file_cap sets the cap in bytes for
 * the lines to come; a cap below one line's length leaves just the notice. */
#define XOQ_LOG_FILE_CAP_DEFAULT (16u * 1024u * 1024u)
void xoq_log_set_file_cap(uint64_t bytes);

/* The file's share of repeated lines: a line the same as one written earlier in the interval
 * (XOQ_LOG_COALESCE_INTERVAL_MS_DEFAULT, a minute; level, module tag and message alike) goes in
 * while the interval has had fewer than XOQ_LOG_COALESCE_SHARE_DEFAULT such repeats, and is
 * counted instead after that; the first line after the interval says how many were left out.
 * Lines new in the interval always go in, and the console always takes every line. A link that
 * flaps repeats every step of every reconnect: the file keeps a few hundred lines a minute of
 * it. xoq_log_set_file_share sets the share and the interval (0 ms counts as 1) for what comes. */
#define XOQ_LOG_COALESCE_SHARE_DEFAULT 200u
#define XOQ_LOG_COALESCE_INTERVAL_MS_DEFAULT 60000u
void xoq_log_set_file_share(unsigned lines, unsigned interval_ms);

/* xoq_log_set_console makes the writer put console lines on stream instead of the standard
 * output; NULL returns to the standard output. The caller keeps ownership of stream and must not
 * close it while logging may still write to it. */
void xoq_log_set_console(FILE *stream);

/* How console lines are written. On a terminal: the whole line, colour prefix and time stamp
 * included. As a journal: "<N>" with the level's syslog priority (2 for level 8, 3 for 7, 4 for 5
 * and 6, 5 for 2 and 3, 6 for 1, 4 and 9..15, 7 for 0), then the line from its level tag on, with
 * neither colour nor time stamp (the journal stamps each line). AUTO, the default, writes as a
 * journal whenever the console stream is no terminal. The log file is never affected. */
typedef enum xoq_log_console_style {
    XOQ_LOG_CONSOLE_AUTO = 0,
    XOQ_LOG_CONSOLE_TERMINAL = 1,
    XOQ_LOG_CONSOLE_JOURNAL = 2
} xoq_log_console_style;
void xoq_log_set_console_style(xoq_log_console_style style);

/* xoq_log_get_level returns the threshold; records of a lower level are dropped at the call. */
unsigned xoq_log_get_level(void);
/* xoq_log_set_level sets the threshold and returns the value set. */
unsigned xoq_log_set_level(unsigned level);

/* xoq_log_set_tag_width keeps a width below 100; a larger one is refused with "Can't set width
 * <width>" on stderr and the setting stays. The setting does not change the record format: the
 * module tag is always written whole, unpadded ("[" tag "] "). xoq_log_init resets it to 0. */
void xoq_log_set_tag_width(size_t width);
size_t xoq_log_get_tag_width(void);

XOQ_END_DECLS

#endif
