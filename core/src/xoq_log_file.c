/* The log file's own file-system helpers. The log folder may be shared with other users, so the
 * file is never opened through a symbolic or hard link another user could have planted in its
 * place, nor when it is another user's file. */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "xoq_log_internal.h"

FILE *xoq_log_file_open(const char *path)
{
    /* O_NONBLOCK keeps a planted FIFO from stalling the open; it is refused just below. */
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0640);
    if (fd < 0) {
        return NULL;
    }
    /* A second name means a hard link someone made to another file of the folder or beyond; a
     * file of another owner was made by someone else, who could read or rewrite what we log. */
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != geteuid()) {
        close(fd);
        errno = EINVAL;
        return NULL;
    }
    /* A log names servers and addresses: nobody beyond the owner's group reads it, also when an
     * older version made it open to all. */
    if ((st.st_mode & 0137) != 0 && fchmod(fd, st.st_mode & 0640) != 0) {
        close(fd);
        return NULL;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) {
        (void)fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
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
