/* Running commands: through the shell for constant texts, as an argument vector otherwise. */
#define _GNU_SOURCE
#include <errno.h>
#include <limits.h>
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
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 255;
}

static int spawn_and_wait(const char *const argv[], int *out_status)
{
    pid_t pid;
    /* posix_spawn never writes to argv; its prototype only lacks the const. */
    char *const *args = (char *const *)argv;
    int err = strchr(argv[0], '/') ? posix_spawn(&pid, argv[0], NULL, NULL, args, environ)
                                   : posix_spawnp(&pid, argv[0], NULL, NULL, args, environ);
    if (err != 0) {
        errno = err;
        return -1;
    }
    int status;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (out_status != NULL)
        *out_status = status_code(status);
    return 0;
}

int xoq_exec_wait_argv(const char *const argv[], int *out_status)
{
    if (argv == NULL || argv[0] == NULL)
        return -1;
    return spawn_and_wait(argv, out_status);
}

int xoq_exec_wait(const char *command)
{
    if (command == NULL)
        return -1;
    const char *const argv[] = {"/bin/sh", "-c", command, NULL};
    return spawn_and_wait(argv, NULL);
}

enum { LINE_LIMIT = 4095 };

int xoq_exec_read_line(char **out, const char *command)
{
    if (out != NULL)
        *out = NULL;
    FILE *pipe = command ? popen(command, "re") : NULL;
    if (pipe == NULL) {
        xoq_log_write("xoq_common", XOQ_LOG_ERROR, "Cmd execution error: '%s'",
                      strerror(command ? errno : EINVAL));
        return 255;
    }
    char line[LINE_LIMIT];
    if (fgets(line, sizeof line, pipe) == NULL)
        line[0] = '\0';
    size_t len = strlen(line);
    if (len > 0 && line[len - 1] == '\n')
        line[--len] = '\0';
    if (out != NULL)
        *out = strdup(line);
    int status = pclose(pipe);
    return status < 0 ? 255 : status_code(status);
}

int xoq_relaunch_hidden(void)
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    if (n <= 0 || (size_t)n >= sizeof path)
        return 0;
    path[n] = '\0';
    char *const argv[] = {path, NULL};
    pid_t pid;
    if (posix_spawn(&pid, path, NULL, NULL, argv, environ) != 0)
        return 0;
    exit(0);
}
