/* The process-wide wake-up pipe that select() and poll() loops watch. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "xoq_process.h"
#include "xoq_time.h"

enum { PIPE_BUFFER = 4096 };

static pthread_mutex_t breaker_lock = PTHREAD_MUTEX_INITIALIZER;
static int breaker_fds[2] = {-1, -1};

int xoq_select_breaker_init(void)
{
    pthread_mutex_lock(&breaker_lock);
    if (breaker_fds[0] < 0 && pipe2(breaker_fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        (void)fcntl(breaker_fds[1], F_SETPIPE_SZ, PIPE_BUFFER);
    } else if (breaker_fds[0] < 0) {
        breaker_fds[0] = breaker_fds[1] = -1;
    }
    int fd = breaker_fds[0];
    pthread_mutex_unlock(&breaker_lock);
    return fd;
}

int xoq_select_breaker_break(void)
{
    pthread_mutex_lock(&breaker_lock);
    int rd = breaker_fds[0], wr = breaker_fds[1];
    pthread_mutex_unlock(&breaker_lock);
    if (rd < 0) {
        return -1;
    }
    unsigned char byte = 0;
    if (write(wr, &byte, 1) != 1) {
        return -1;
    }
    xoq_usleep(1000);
    byte = 0xFF;
    /* Non-blocking: when the woken loop already drained the byte, this must not hang. */
    if (read(rd, &byte, 1) != 1) {
        return -1;
    }
    return byte == 0 ? 0 : -1;
}
