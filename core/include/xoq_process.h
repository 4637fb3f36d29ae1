#ifndef XOQ_PROCESS_H
#define XOQ_PROCESS_H

#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

/* xoq_exec_wait runs command through "/bin/sh -c" and waits, without a time limit, until it
 * ends. Returns 0 when the process was created (whatever its exit code: a command that fails or
 * does not exist inside the shell still gives 0), -1 when it could not be created or command is
 * NULL. Output and exit code are not collected. Only for constant command texts: anything with a
 * variable part (a name, an address, a user id) goes through xoq_exec_wait_argv. */
int xoq_exec_wait(const char *command) XOQ_WUR;

/* xoq_exec_wait_argv runs argv[0] with the arguments argv[1..] (a NULL-terminated vector) with no
 * shell, so no argument is ever split, expanded or interpreted, and waits until it ends. argv[0]
 * without a "/" is looked up in PATH. Returns 0 when the program ran, with *out_status (when not
 * NULL) set to its exit code, or 128 + the signal number when a signal ended it. Returns -1 when
 * it could not be started (a missing program included), its end could not be waited for (the
 * process ignores SIGCHLD), or argv is NULL or empty. Both forms start the child with no blocked
 * signals and default signal dispositions. */
int xoq_exec_wait_argv(const char *const argv[], int *out_status) XOQ_WUR;

/* xoq_exec_read_line runs command through the shell (constant texts only, as xoq_exec_wait) and
 * reads the first line of its output, at most 4094 characters. When out is not NULL it receives
 * a new text (the caller frees it) with one trailing line feed removed (a carriage return stays),
 * or the empty text when there was no output. Returns the command's exit status (128 + signal
 * number after a signal), or 255 with *out NULL when it could not be started (logged). */
int xoq_exec_read_line(char **out, const char *command);

/* xoq_relaunch_hidden starts the running program's own executable again with no arguments and, on
 * success, ends this process with exit code 0 (so it does not return). Returns 0 when the
 * executable cannot be found or the new process cannot be created. */
int xoq_relaunch_hidden(void);

/* xoq_pid_file_save writes the current process id in decimal, no line end, to path (created or
 * truncated, mode 0644, never through a symbolic link). Returns 1, or 0 on failure (logged). */
int xoq_pid_file_save(const char *path) XOQ_WUR;

/* xoq_pid_file_read returns the decimal process id stored in path, or 0 when the file cannot be
 * opened (logged; a symbolic link is never followed) or holds no number that fits 32 bits. */
uint32_t xoq_pid_file_read(const char *path);

/* Process queries. Process id 0 and ids above INT_MAX name no single process on Linux (they
 * would address process groups), so every function refuses them as "not running".
 *
 * xoq_process_is_running returns 1 when pid names a live process, also one of another user, else
 * 0: a process has ended once every thread of it has (a zombie not yet reaped counts as ended). */
int xoq_process_is_running(uint32_t pid);

/* xoq_process_kill ends the running process pid at once (SIGKILL; Linux cannot impose an exit
 * code). Returns 1 when the signal was delivered, 0 otherwise (refused id, not running, no
 * right). */
int xoq_process_kill(uint32_t pid) XOQ_WUR;

/* Memory use in bytes. virtual_size: the private writable memory the process has committed
 * (data, heap and stack mappings, VmData + VmStk); resident_size: the resident set (VmRSS). Both 0
 * when the process cannot be queried. */
typedef struct xoq_process_memory {
    uint64_t virtual_size;
    uint64_t resident_size;
} xoq_process_memory_t;

xoq_process_memory_t xoq_process_get_memory(uint32_t pid);
xoq_process_memory_t xoq_process_get_memory_self(void);

/* Wake-up pipe. xoq_select_breaker_init creates the process-wide pipe on first use (later calls
 * return the same descriptor) and returns its read end, which select() or poll() callers watch;
 * -1 when it cannot be created. Both ends are non-blocking and close on exec; the pipe lives for
 * the whole process. */
int xoq_select_breaker_init(void) XOQ_WUR;

/* xoq_select_breaker_break writes one zero byte to the pipe, sleeps 1 millisecond and reads one
 * byte back without blocking. Returns 0 when a zero byte was read back, -1 when the pipe does not
 * exist, writing fails or nothing was left to read (the woken side took it). */
int xoq_select_breaker_break(void) XOQ_WUR;

XOQ_END_DECLS

#endif
