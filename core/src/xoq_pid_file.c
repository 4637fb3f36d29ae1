/* Process-id files: the decimal id with no line end. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "xoq_log.h"
#include "xoq_process.h"

static void log_open_failure(const char *path)
{
    xoq_log_write("xoq_process_manager", XOQ_LOG_ERROR, "Cant create/open file by path %s",
                  path ? path : "(null)");
}

int xoq_pid_file_save(const char *path)
{
    /* Pid files often live in folders others can write: never follow a planted link. */
    int fd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644) : -1;
    if (fd < 0) {
        log_open_failure(path);
        return 0;
    }
    char text[16];
    int len = snprintf(text, sizeof text, "%u", (unsigned)getpid());
    int ok = write(fd, text, (size_t)len) == len;
    return close(fd) == 0 && ok;
}

uint32_t xoq_pid_file_read(const char *path)
{
    /* A planted link would hand the caller some other file's number as a process to signal. */
    int fd = path ? open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW) : -1;
    if (fd < 0) {
        log_open_failure(path);
        return 0;
    }
    char text[32];
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) {
        return 0;
    }
    text[n] = '\0';
    const char *p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
        p++;
    }
    if (*p < '0' || *p > '9') {
        return 0;
    }
    errno = 0;
    char *end;
    unsigned long long v = strtoull(p, &end, 10);
    return errno == 0 && v <= UINT32_MAX ? (uint32_t)v : 0;
}
