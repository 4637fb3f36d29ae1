/* Certificate files. A save never leaves a half-written certificate where a good one was: the
 * image is written to a fresh file beside the target and renamed over it once it is complete. */
#define _GNU_SOURCE /* asprintf, mkostemp */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "xoq_cert_file.h"
#include "xoq_cert_internal.h"
#include "xoq_cert_paths.h"
#include "xoq_enc_wipe.h"
#include "xoq_file_utils.h"
#include "xoq_log.h"

#define FILE_TAG "xoq_cert_file"

static void log_open_failure(const char *path, int err)
{
    xoq_log_write(FILE_TAG, XOQ_LOG_ERROR, "Can't open file '%s' for write: %s", path,
                  strerror(err));
}

/* Creates "<folder of path>/.<base name>.XXXXXX" exclusively (mkstemp never follows a link) and
 * returns its descriptor, or -1 with errno set. */
static int create_temp_beside(const char *path, char **temp_path)
{
    char *dir = xoq_path_get_dirname(path);
    char *base = xoq_path_get_basename(path);
    char *tmpl = NULL;
    int fd = -1;
    errno = ENOMEM;
    if (dir && base && asprintf(&tmpl, "%s/.%s.XXXXXX", dir, base) >= 0) {
        fd = mkostemp(tmpl, O_CLOEXEC);
        if (fd < 0) {
            free(tmpl);
            tmpl = NULL;
        }
    } else {
        tmpl = NULL;
    }
    free(dir);
    free(base);
    *temp_path = tmpl;
    return fd;
}

/* Moves size bytes between fd and buf, as far as they go; returns how many moved. */
static size_t transfer_all(int fd, uint8_t *buf, size_t size, bool writing)
{
    size_t done = 0;
    while (done < size) {
        ssize_t n =
            writing ? write(fd, buf + done, size - done) : read(fd, buf + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += (size_t)n;
    }
    return done;
}

static int write_temp(int fd, uint8_t *img, uint32_t size, bool has_private)
{
    /* only the owner may read a private key; a public certificate is for everyone */
    if (!has_private && fchmod(fd, 0644) != 0) {
        return -1;
    }
    size_t written = transfer_all(fd, img, size, true);
    if (written != size) {
        xoq_log_write(FILE_TAG, XOQ_LOG_ERROR, "Can't write %u bytes on disk (processed only %u)!",
                      (unsigned)size, (unsigned)written);
        return -1;
    }
    if (fsync(fd) != 0) {
        xoq_log_write(FILE_TAG, XOQ_LOG_ERROR, "Can't write %u bytes on disk: %s", (unsigned)size,
                      strerror(errno));
        return -1;
    }
    return 0;
}

int xoq_cert_file_save(xoq_cert_t *cert, const char *path)
{
    if (!path) {
        log_open_failure("(null)", EINVAL);
        return -2;
    }
    uint32_t size = 0;
    uint8_t *img = xoq_cert_mem_save(cert, &size);
    if (!img) {
        xoq_log_write(FILE_TAG, XOQ_LOG_ERROR, "Can't serialize certificate in memory");
        return -4;
    }
    bool has_private = img[XOQ_CERT_FILE_CONTENT_OFFSET] == XOQ_CERT_CONTENT_PRIVATE;
    char *temp_path = NULL;
    int fd = create_temp_beside(path, &temp_path);
    int rc = 0;
    if (fd < 0) {
        log_open_failure(path, errno);
        rc = -2;
    } else {
        rc = write_temp(fd, img, size, has_private) == 0 ? 0 : -3;
        if (close(fd) != 0 && rc == 0) {
            rc = -3;
        }
        if (rc == 0 && rename(temp_path, path) != 0) {
            log_open_failure(path, errno);
            rc = -2;
        }
        if (rc != 0) {
            unlink(temp_path);
        }
    }
    free(temp_path);
    xoq_enc_wipe_free(img, size);
    return rc;
}

/* Reads the whole regular file behind fd into a new buffer; NULL when it is too large or the
 * read falls short (logged). */
static uint8_t *read_whole(int fd, size_t *size)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        (uint64_t)st.st_size > XOQ_CERT_FILE_MAX_SIZE) {
        xoq_log_write(FILE_TAG, XOQ_LOG_ERROR, "Can't read %llu bytes from the disk!",
                      (unsigned long long)(st.st_size > 0 ? st.st_size : 0));
        return NULL;
    }
    size_t want = (size_t)st.st_size;
    uint8_t *buf = malloc(want ? want : 1);
    size_t done = buf ? transfer_all(fd, buf, want, false) : 0;
    if (!buf || done != want) {
        xoq_log_write(FILE_TAG, XOQ_LOG_ERROR, "Can't read %u bytes from the disk!",
                      (unsigned)want);
        xoq_enc_wipe_free(buf, want);
        return NULL;
    }
    *size = want;
    return buf;
}

xoq_cert_t *xoq_cert_file_load(const char *path)
{
    /* Certificate folders may be shared: a link planted in one is not followed, and a FIFO or
     * device opens without waiting for a writer (read_whole then refuses it). */
    int fd = path ? open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW) : -1;
    if (fd < 0) {
        return NULL;
    }
    size_t size = 0;
    uint8_t *img = read_whole(fd, &size);
    close(fd);
    if (!img) {
        return NULL;
    }
    xoq_cert_t *cert = xoq_cert_mem_load(img, size);
    xoq_enc_wipe_free(img, size);
    return cert;
}

bool xoq_cert_name_is_file_name(const char *name)
{
    return name && name[0] && strcmp(name, ".") != 0 && strcmp(name, "..") != 0 &&
           !strpbrk(name, "/\\");
}

int xoq_cert_save_to_folder(xoq_cert_t *cert, const char *folder)
{
    if (!cert || !folder) {
        return -2;
    }
    char *path = xoq_cert_path_in_folder(folder, cert->name);
    if (!path) {
        return -2;
    }
    int rc = xoq_cert_file_save(cert, path);
    free(path);
    return rc;
}

xoq_cert_t *xoq_cert_generate(const char *name, const char *path, int32_t key_type)
{
    xoq_cert_t *cert = xoq_cert_generate_mem(name, key_type);
    if (!cert) {
        xoq_log_write(XOQ_CERT_LOG_TAG, XOQ_LOG_ERROR, "Can't generate certificat in memory!");
        return NULL;
    }
    if (xoq_cert_file_save(cert, path) != 0) {
        xoq_log_write(XOQ_CERT_LOG_TAG, XOQ_LOG_ERROR, "Can't save certificate to the file!");
        xoq_cert_delete(cert);
        return NULL;
    }
    return cert;
}
