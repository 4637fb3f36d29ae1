/* Liveness, termination and memory use of processes, read from /proc and signals. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#include "xoq_process.h"

/* 0 would signal our own process group and ids above INT_MAX turn negative (other groups). */
static int pid_is_single_process(uint32_t pid)
{
    return pid != 0 && pid <= INT_MAX;
}

/* The state letter of a task's stat file, or 0 when it cannot be read. */
static char task_state(const char *path)
{
    char buf[512];
    FILE *f = fopen(path, "re");
    if (f == NULL) {
        return 0;
    }
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = '\0';
    /* The command name in parentheses may itself hold ") ": the state follows the last one. */
    char *close = strrchr(buf, ')');
    return close && close[1] == ' ' ? close[2] : 0;
}

static int state_is_live(char state)
{
    return state != 0 && state != 'Z' && state != 'X';
}

/* Whether any thread of the process still runs. The first thread alone does not say so: it can
 * be a zombie while the others still exit, and only once all have can the parent reap it. */
static int any_thread_live(uint32_t pid)
{
    char path[96];
    snprintf(path, sizeof path, "/proc/%u/task", pid);
    DIR *tasks = opendir(path);
    if (tasks == NULL) {
        snprintf(path, sizeof path, "/proc/%u/stat", pid);
        return state_is_live(task_state(path));
    }
    int live = 0;
    for (struct dirent *e = readdir(tasks); e != NULL && !live; e = readdir(tasks)) {
        if (e->d_name[0] != '.') {
            snprintf(path, sizeof path, "/proc/%u/task/%.20s/stat", pid, e->d_name);
            live = state_is_live(task_state(path));
        }
    }
    closedir(tasks);
    return live;
}

int xoq_process_is_running(uint32_t pid)
{
    /* EPERM: the process exists but belongs to someone else; that still is "running". */
    if (!pid_is_single_process(pid) || (kill((pid_t)pid, 0) != 0 && errno != EPERM)) {
        return 0;
    }
    return any_thread_live(pid);
}

int xoq_process_kill(uint32_t pid)
{
    if (!xoq_process_is_running(pid)) {
        return 0;
    }
    return kill((pid_t)pid, SIGKILL) == 0;
}

/* A "Name:   1234 kB" field of /proc/<pid>/status, in bytes; 0 when absent. */
static uint64_t status_field(const char *text, const char *name)
{
    size_t name_len = strlen(name);
    for (const char *line = text; line && *line; line = strchr(line, '\n')) {
        if (*line == '\n') {
            line++;
        }
        unsigned long long kb;
        if (strncmp(line, name, name_len) == 0 && line[name_len] == ':' &&
            sscanf(line + name_len + 1, "%llu", &kb) == 1) {
            return (uint64_t)kb * 1024;
        }
    }
    return 0;
}

static xoq_process_memory_t memory_of(const char *status_path)
{
    xoq_process_memory_t mem = {0, 0};
    char buf[4096];
    FILE *f = fopen(status_path, "re");
    if (f == NULL) {
        return mem;
    }
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = '\0';
    mem.virtual_size = status_field(buf, "VmData") + status_field(buf, "VmStk");
    mem.resident_size = status_field(buf, "VmRSS");
    return mem;
}

xoq_process_memory_t xoq_process_get_memory(uint32_t pid)
{
    if (!pid_is_single_process(pid)) {
        xoq_process_memory_t none = {0, 0};
        return none;
    }
    char path[64];
    snprintf(path, sizeof path, "/proc/%u/status", pid);
    return memory_of(path);
}

xoq_process_memory_t xoq_process_get_memory_self(void)
{
    return memory_of("/proc/self/status");
}
