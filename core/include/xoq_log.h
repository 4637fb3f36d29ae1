#ifndef XOQ_LOG_H
#define XOQ_LOG_H

#include <stddef.h>
#include <stdint.h>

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
 * itself. Nothing happens for a null module tag, a level above 15 or below the threshold. */
void xoq_log_write(const char *module_tag, unsigned level, const char *format, ...)
    XOQ_PRINTF(3, 4);

/* xoq_log_init starts logging to the console and, with a non-null path, to that file (appended
 * to, created when missing). May be called again to switch files. Returns 0, or -1 when the file
 * can be neither opened nor created (then no writer thread is started). */
int xoq_log_init(const char *program_name, const char *log_file_path, const char *log_folder);

/* xoq_log_deinit stops the writer thread after it has written what is queued, closes the file. */
void xoq_log_deinit(void);

unsigned xoq_log_get_level(void);
unsigned xoq_log_set_level(unsigned level);

/* xoq_log_set_tag_width keeps a width below 100; a larger one is refused on stderr. */
void xoq_log_set_tag_width(size_t width);

XOQ_END_DECLS

#endif
