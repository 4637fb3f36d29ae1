/* Running commands: through the shell for constant texts, as an argument vector otherwise. */
#define _GNU_SOURCE
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "xoq_log.h"
#include "xoq_process.h"

extern char **environ;

static int status_code(int status)
{
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return 255;
}

/* The child starts with no blocked signals and default dispositions: a service that blocks or
 * ignores signals for itself (SIGTERM for an orderly stop, SIGPIPE for sockets) must not pass that
 * on to the commands it runs. */
static int spawn(pid_t *pid, const char *const argv[])
{
    posix_spawnattr_t attr;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    int err = posix_spawnattr_init(&attr);
    if (err != 0) {
        return err;
    }
    const short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if ((err = posix_spawnattr_setsigmask(&attr, &none)) == 0 &&
        (err = posix_spawnattr_setsigdefault(&attr, &all)) == 0 &&
        (err = posix_spawnattr_setflags(&attr, flags)) == 0) {
        /* posix_spawn never writes to argv; its prototype only lacks the const. */
        char *const *args = (char *const *)argv;
        err = strchr(argv[0], '/') ? posix_spawn(pid, argv[0], NULL, &attr, args, environ)
                                   : posix_spawnp(pid, argv[0], NULL, &attr, args, environ);
    }
    posix_spawnattr_destroy(&attr);
    return err;
}

/* 0 when the child was created; 1 when it was created but its end could not be observed (the
 * caller ignores SIGCHLD, say); -1 when it could not be created. */
static int spawn_and_wait(const char *const argv[], int *status)
{
    pid_t pid;
    int err = spawn(&pid, argv);
    if (err != 0) {
        errno = err;
        return -1;
    }
    while (waitpid(pid, status, 0) < 0) {
        if (errno != EINTR) {
            return 1;
        }
    }
    return 0;
}

int xoq_exec_wait_argv(const char *const argv[], int *out_status)
{
    if (argv == NULL || argv[0] == NULL) {
        return -1;
    }
    int status;
    if (spawn_and_wait(argv, &status) != 0) {
        return -1;
    }
    if (out_status != NULL) {
        *out_status = status_code(status);
    }
    return 0;
}

int xoq_exec_wait(const char *command)
{
    if (command == NULL) {
        return -1;
    }
    const char *const argv[] = {"/bin/sh", "-c", command, NULL};
    int status;
    return spawn_and_wait(argv, &status) < 0 ? -1 : 0;
}

enum { LINE_LIMIT = 4095 };

int xoq_exec_read_line(char **out, const char *command)
{
    if (out != NULL) {
        *out = NULL;
    }
    FILE *pipe = command ? popen(command, "re") : NULL;
    if (pipe == NULL) {
        xoq_log_write("xoq_common", XOQ_LOG_ERROR, "Cmd execution error: '%s'",
                      strerror(command ? errno : EINVAL));
        return 255;
    }
    char line[LINE_LIMIT];
    if (fgets(line, sizeof line, pipe) == NULL) {
        line[0] = '\0';
    }
    size_t len = strlen(line);
    if (len > 0 && line[len - 1] == '\n') {
        line[--len] = '\0';
    }
    if (out != NULL) {
        *out = strdup(line);
    }
    int status = pclose(pipe);
    return status < 0 ? 255 : status_code(status);
}

int xoq_relaunch_hidden(void)
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    if (n <= 0 || (size_t)n >= sizeof path) {
        return 0;
    }
    path[n] = '\0';
    const char *const argv[] = {path, NULL};
    pid_t pid;
    if (spawn(&pid, argv) != 0) {
        return 0;
    }
    exit(0);
}
