/* Replacing a file whole or not at all. A buffered writer can report success while its last
 * flush fails (a full disk), so every write here is a system call of its own whose result is
 * checked, and nothing is renamed over the old file before its replacement is on the disk. */
#define _GNU_SOURCE
#include "xoq_file_utils.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Distinct from the ".new" names other programs (DHCP clients among them) give their own files
 * beside /etc/resolv.conf. */
#define TEMP_SUFFIX ".xoq-new"

static int write_all(int fd, const unsigned char *data, size_t len)
{
    while (len > 0) {
        ssize_t n = write(fd, data, len);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = ENOSPC;
            }
            return -1;
        }
        data += n;
        len -= (size_t)n;
    }
    return 0;
}

/* The bytes in a new file of the folder, on the disk: 0, or -1 with errno set and no file left. */
static int write_temp(int dir_fd, const char *temp, const void *data, size_t len, mode_t mode)
{
    (void)unlinkat(dir_fd, temp, 0);
    int fd = openat(dir_fd, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        return -1;
    }
    /* The umask narrowed the mode at the open; the caller's mode is the one wanted. */
    int rc = fchmod(fd, mode) == 0 && write_all(fd, data, len) == 0 && fsync(fd) == 0 ? 0 : -1;
    int saved = errno;
    if (close(fd) != 0 && rc == 0) {
        saved = errno;
        rc = -1;
    }
    if (rc != 0) {
        (void)unlinkat(dir_fd, temp, 0);
        errno = saved;
    }
    return rc;
}

int xoq_file_replace_at(int dir_fd, const char *name, const void *data, size_t len, unsigned mode)
{
    char temp[256];
    if (name == NULL || name[0] == '\0' || (data == NULL && len > 0) || strchr(name, '/') != NULL ||
        snprintf(temp, sizeof temp, "%s" TEMP_SUFFIX, name) >= (int)sizeof temp) {
        errno = EINVAL;
        return -1;
    }
    if (write_temp(dir_fd, temp, data, len, (mode_t)mode) != 0) {
        return -1;
    }
    if (renameat(dir_fd, temp, dir_fd, name) != 0) {
        int saved = errno;
        (void)unlinkat(dir_fd, temp, 0);
        errno = saved;
        return -1;
    }
    /* The rename is done whatever this says: some file systems cannot sync a folder, and the
     * new file is in place either way. */
    (void)fsync(dir_fd);
    return 0;
}

int xoq_file_replace(const char *path, const void *data, size_t len, unsigned mode)
{
    if (path == NULL) {
        errno = EINVAL;
        return -1;
    }
    const char *slash = strrchr(path, '/');
    char folder[4096] = ".";
    if (slash != NULL) {
        size_t folder_len = slash == path ? 1 : (size_t)(slash - path);
        if (folder_len >= sizeof folder) {
            errno = ENAMETOOLONG;
            return -1;
        }
        memcpy(folder, path, folder_len);
        folder[folder_len] = '\0';
    }
    int dir_fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) {
        return -1;
    }
    int rc = xoq_file_replace_at(dir_fd, slash != NULL ? slash + 1 : path, data, len, mode);
    int saved = errno;
    close(dir_fd);
    errno = saved;
    return rc;
}
