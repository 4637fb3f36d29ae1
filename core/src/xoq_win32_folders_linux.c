/* The machine-wide data root in place of the shared documents folder, and the programs' folders
 * under it. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "xoq_file_utils.h"
#include "xoq_win32.h"
#include "xoq_win32_internal.h"

#ifndef XOQ_DATA_ROOT_DEFAULT
#error "XOQ_DATA_ROOT_DEFAULT must name the machine-wide data root"
#endif

/* Puts the root into out; 1 when found, 0 when too long, -1 when there is no usable root. */
static int resolve_root(char out[XOQ_WIN32_CACHE_LEN])
{
    const char *root = secure_getenv("XOQ_DATA_ROOT");
    if (root == NULL || root[0] == '\0') {
        root = XOQ_DATA_ROOT_DEFAULT;
    }
    size_t len = strlen(root);
    while (len > 1 && root[len - 1] == '/') {
        len--;
    }
    if (root[0] != '/') {
        return -1;
    }
    if (len >= XOQ_WIN32_CACHE_LEN) {
        return 0;
    }
    memcpy(out, root, len);
    out[len] = '\0';
    return xoq_dir_exists(out) ? 1 : -1;
}

static char narrow_cache[XOQ_WIN32_CACHE_LEN];
static wchar_t wide_cache[XOQ_WIN32_CACHE_LEN];

const char *xoq_win32_common_documents(void)
{
    const char *result = narrow_cache;
    pthread_mutex_lock(&xoq_win32_cache_lock);
    if (narrow_cache[0] == '\0') {
        char root[XOQ_WIN32_CACHE_LEN];
        int found = resolve_root(root);
        if (found > 0) {
            memcpy(narrow_cache, root, sizeof root);
        } else if (found < 0) {
            result = NULL;
        }
    }
    pthread_mutex_unlock(&xoq_win32_cache_lock);
    return result;
}

const wchar_t *xoq_win32_common_documents_w(void)
{
    const wchar_t *result = wide_cache;
    pthread_mutex_lock(&xoq_win32_cache_lock);
    if (wide_cache[0] == L'\0') {
        char root[XOQ_WIN32_CACHE_LEN];
        int found = resolve_root(root);
        if (found > 0 && xoq_win32_utf8_to_wide(wide_cache, XOQ_WIN32_CACHE_LEN, root) != 0) {
            wide_cache[0] = L'\0';
        } else if (found < 0) {
            result = NULL;
        }
    }
    pthread_mutex_unlock(&xoq_win32_cache_lock);
    return result;
}

/* Opens (making it first when missing) the folder name inside parent_fd with exactly `mode`,
 * refusing links and, for a root process, folders someone else owns. The descriptor, or -1. */
static int open_own_folder(int parent_fd, const char *name, mode_t mode)
{
    if (mkdirat(parent_fd, name, mode) != 0 && errno != EEXIST) {
        return -1;
    }
    int fd = openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat st;
    int err = 0;
    if (fstat(fd, &st) != 0) {
        err = errno;
    } else if (geteuid() == 0 && st.st_uid != 0) {
        err = EPERM;
    } else if (geteuid() == 0 && st.st_gid != 0 && fchown(fd, (uid_t)-1, 0) != 0) {
        /* A group bit is meant for root's group, not one the folder got from a parent. */
        err = EPERM;
    } else if ((st.st_mode & 07777) != mode && fchmod(fd, mode) != 0) {
        err = EPERM;
    }
    if (err != 0) {
        close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

int xoq_data_folders_create(void)
{
    const char *root = xoq_win32_common_documents();
    if (root == NULL || root[0] == '\0') {
        errno = ENOENT;
        return -1;
    }
    int root_fd = open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root_fd < 0) {
        return -1;
    }
    int program_fd = open_own_folder(root_fd, XOQ_PROGRAM_FOLDER_NAME, 0755);
    int err = errno;
    close(root_fd);
    if (program_fd < 0) {
        errno = err;
        return -1;
    }
    /* Every user writes in the shared folder; the service's own logs, which name the allowed
     * user's nodes and tunnel addresses, sit where only root writes and reads (the bug report
     * reads them as root). */
    const struct {
        const char *name;
        mode_t mode;
    } below[] = {{XOQ_LOG_FOLDER_NAME, 01777}, {XOQ_SERVICE_LOG_FOLDER_NAME, 0750}};
    for (size_t i = 0; i < sizeof below / sizeof below[0]; i++) {
        int fd = open_own_folder(program_fd, below[i].name, below[i].mode);
        if (fd < 0) {
            err = errno;
            close(program_fd);
            errno = err;
            return -1;
        }
        close(fd);
    }
    close(program_fd);
    return 0;
}
