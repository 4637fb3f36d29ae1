/* The log file's own file-system helpers. The log folder may be shared with other users, so the
 * file is never opened through a symbolic link another user could have planted in its place. */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "xoq_log_internal.h"

FILE *xoq_log_file_open(const char *path)
{
    /* O_NONBLOCK keeps a planted FIFO from stalling the open; it is refused just below. */
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                  0644);
    if (fd < 0)
        return NULL;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return NULL;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        (void)fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE *file = fdopen(fd, "a");
    if (file == NULL) {
        int saved = errno;
        close(fd);
        errno = saved;
    }
    return file;
}

int xoq_log_path_is_file(const char *path)
{
    struct stat st;
    return lstat(path, &st) == 0 && S_ISREG(st.st_mode);
}

static int make_one_folder(const char *path)
{
    struct stat st;
    if (mkdir(path, 0777) == 0)
        return 0;
    /* Someone else may have made it meanwhile; only a folder counts. */
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? 0 : -1;
}

int xoq_log_make_folder(const char *folder)
{
    if (folder == NULL || folder[0] == '\0')
        return -1;
    char *path = strdup(folder);
    if (path == NULL)
        return -1;
    int rc = 0;
    for (char *p = path + 1; rc == 0 && *p != '\0'; p++) {
        if (*p != '/')
            continue;
        *p = '\0';
        rc = make_one_folder(path);
        *p = '/';
    }
    if (rc == 0)
        rc = make_one_folder(path);
    free(path);
    return rc;
}
