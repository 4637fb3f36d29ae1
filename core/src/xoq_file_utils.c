/* Whole-file reads, existence tests, folder creation and the process's application name. */
#include "xoq_file_utils.h"

#include <errno.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

/* Reads whole files into memory, tests for files and folders, creates folder paths and holds the
   process-wide application name. Reads go chunk by chunk into a growing buffer until the stream
   ends, without asking for the file size, so files that report size 0, as many in /proc do, are
   read too. */
enum { READ_CHUNK = 4096 };

/* Makes room for `need` bytes plus the terminator: first a small buffer, then doubling. */
static int grow(char **buf, size_t *cap, size_t need)
{
    size_t size = *cap;
    /* Equality also grows the buffer, because the terminator needs a byte beyond `need`. A first
       need of 10 gives 11 bytes; a first need of 4096 gives 4096 and then 8192. */
    while (need >= size) {
        if (size == 0) {
            size = need + 1 < READ_CHUNK ? need + 1 : READ_CHUNK;
        } else if (size > INT32_MAX) {
            return -1;
        } else {
            size *= 2;
        }
    }
    if (size == *cap) {
        return 0;
    }
    /* A failed realloc leaves the old block alive and *buf unchanged, so read_stream can still
       free it. */
    char *bigger = realloc(*buf, size);
    if (bigger == NULL) {
        return -1;
    }
    *buf = bigger;
    *cap = size;
    return 0;
}

static int read_stream(FILE *f, char **out_data, size_t *out_len)
{
    char chunk[READ_CHUNK];
    char *buf = NULL;
    size_t cap = 0, total = 0, got;
    while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (total + got > UINT32_MAX || grow(&buf, &cap, total + got) != 0) {
            goto fail;
        }
        memcpy(buf + total, chunk, got);
        total += got;
    }
    if (ferror(f)) {
        goto fail;
    }
    /* An empty file never entered the loop, yet it must still give a valid empty string. */
    if (buf == NULL && (buf = malloc(1)) == NULL) {
        goto fail;
    }
    buf[total] = '\0';
    *out_data = buf;
    *out_len = total;
    return 1;
fail:
    free(buf);
    return 0;
}

/* Returns 1 on success and 0 on failure, when *out_data is NULL and the length 0. The caller frees
   the buffer; out_len may be NULL. */
int xoq_file_get_contents(const char *path, char **out_data, size_t *out_len)
{
    size_t len = 0;
    int ok = 0;
    if (out_data != NULL) {
        *out_data = NULL;
    }
    if (path != NULL && out_data != NULL) {
        FILE *f = fopen(path, "rbe");
        if (f != NULL) {
            ok = read_stream(f, out_data, &len);
            fclose(f);
        }
    }
    if (out_len != NULL) {
        *out_len = ok ? len : 0;
    }
    return ok;
}

/* Anything that is not a folder counts, devices included. Links are followed, so a dangling one
   does not exist here. */
int xoq_file_exists(const char *path)
{
    struct stat st;
    return path != NULL && stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

int xoq_dir_exists(const char *path)
{
    struct stat st;
    return path != NULL && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

static int make_component(const char *prefix)
{
    if (mkdir(prefix, 0777) == 0) {
        return 0;
    }
    int err = errno;
    /* Testing after the failed mkdir accepts a folder that was already there or that another
       process has just made. */
    if (xoq_dir_exists(prefix)) {
        return 0;
    }
    /* EEXIST with no folder there means a file stands in the way. */
    errno = err == EEXIST ? ENOTDIR : err;
    return -1;
}

int xoq_mkdir_with_parents(const char *path)
{
    if (path == NULL || path[0] == '\0') {
        errno = EINVAL;
        return -1;
    }
    char *copy = strdup(path);
    if (copy == NULL) {
        return -1;
    }
    int rc = 0;
    char *p = copy;
    /* Cuts the copy after each component in turn: "/a//b" makes "/a", then "/a//b". Folders
       already made stay if a later one fails. */
    while (rc == 0 && *p != '\0') {
        while (*p == '/') {
            p++;
        }
        if (*p == '\0') {
            break;
        }
        char *end = strchr(p, '/');
        if (end == NULL) {
            end = p + strlen(p);
        }
        char saved = *end;
        *end = '\0';
        rc = make_component(copy);
        *end = saved;
        p = end;
    }
    int err = errno;
    free(copy);
    errno = err;
    return rc;
}

static pthread_mutex_t appname_lock = PTHREAD_MUTEX_INITIALIZER;
static char *appname;

/* A NULL name or a failed copy keeps the current name. */
void xoq_set_appname(const char *name)
{
    char *copy = name ? strdup(name) : NULL;
    if (copy == NULL) {
        return;
    }
    pthread_mutex_lock(&appname_lock);
    free(appname);
    appname = copy;
    pthread_mutex_unlock(&appname_lock);
}

/* The pointer is valid until the next successful xoq_set_appname, which frees the string behind
   it. */
const char *xoq_get_appname(void)
{
    pthread_mutex_lock(&appname_lock);
    const char *name = appname ? appname : "xoq";
    pthread_mutex_unlock(&appname_lock);
    return name;
}
