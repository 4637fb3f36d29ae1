/* The process-wide table of certificate folders, in entry order, and loading their files. */
#define _GNU_SOURCE /* asprintf */
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* A failed insertion is undone and reported instead of ending the process. */
static int folders_oom;
#define HASH_NONFATAL_OOM 1
#define uthash_nonfatal_oom(obj) (folders_oom = 1)
/* The table's default hash falls through its switch without a mark the compilers all know. */
#define HASH_FUNCTION(keyptr, keylen, hashv) HASH_FNV(keyptr, keylen, hashv)
#include <uthash.h>

#include "xoq_cert_file.h"
#include "xoq_cert_internal.h"
#include "xoq_cert_manager.h"
#include "xoq_cert_paths.h"
#include "xoq_log.h"

#define XCERT_SUFFIX ".xcert"

typedef struct folder_entry {
    char *path;
    UT_hash_handle hh;
} folder_entry;

static folder_entry *folders;

static void enter_folder(const char *path)
{
    folder_entry *e = NULL;
    HASH_FIND_STR(folders, path, e);
    if (e) {
        return;
    }
    e = calloc(1, sizeof *e);
    if (!e || !(e->path = strdup(path))) {
        free(e);
        return;
    }
    folders_oom = 0;
    HASH_ADD_KEYPTR(hh, folders, e->path, strlen(e->path), e);
    if (folders_oom) {
        free(e->path);
        free(e);
    }
}

const char *xoq_cert_folder_by_index(size_t index)
{
    /* uthash's app order is entry order */
    for (folder_entry *e = folders; e; e = e->hh.next) {
        if (index-- == 0) {
            return e->path;
        }
    }
    return NULL;
}

/* The name before ".xcert", or NULL for another file (a new text, caller frees). */
static char *cert_name_of(const char *file_name)
{
    size_t len = strlen(file_name), suffix = strlen(XCERT_SUFFIX);
    if (len <= suffix || strcmp(file_name + len - suffix, XCERT_SUFFIX) != 0) {
        return NULL;
    }
    return strndup(file_name, len - suffix);
}

void xoq_cert_add_folder(const char *path)
{
    if (!path) {
        return;
    }
    enter_folder(path);
    DIR *dir = opendir(path);
    if (!dir) {
        xoq_log_write(XOQ_CERT_LOG_TAG, XOQ_LOG_WARNING, "Can't add folder %s to cert manager",
                      path);
        return;
    }
    for (struct dirent *d; (d = readdir(dir)) != NULL;) {
        char *name = cert_name_of(d->d_name);
        /* the certificate stays registered; the folder owns nothing */
        if (name) {
            xoq_cert_add_file(name, path);
        }
        free(name);
    }
    closedir(dir);
    xoq_log_write(XOQ_CERT_LOG_TAG, XOQ_LOG_NOTICE, "Added folder %s", path);
}

/* "<folder>/<name>.xcert" as a new text, or NULL (logged) for a name that would leave the
 * folder. */
char *xoq_cert_path_in_folder(const char *folder, const char *name)
{
    if (!xoq_cert_name_is_file_name(name)) {
        xoq_log_write(XOQ_CERT_LOG_TAG, XOQ_LOG_ERROR,
                      "Certificate name \"%s\" can't name a file in %s", name ? name : "(null)",
                      folder);
        return NULL;
    }
    char *path = NULL;
    return asprintf(&path, "%s/%s" XCERT_SUFFIX, folder, name) < 0 ? NULL : path;
}

xoq_cert_t *xoq_cert_add_file(const char *name, const char *folder)
{
    if (!folder) {
        return NULL;
    }
    char *path = xoq_cert_path_in_folder(folder, name);
    if (!path) {
        return NULL;
    }
    xoq_cert_t *cert = NULL;
    if (access(path, F_OK) != 0) {
        xoq_log_write(XOQ_CERT_LOG_TAG, XOQ_LOG_ERROR, "File %s is not exists! ", path);
    } else if (!(cert = xoq_cert_file_load(path))) {
        xoq_log_write(XOQ_CERT_LOG_TAG, XOQ_LOG_ERROR, "File %s is corrupted or wrong format ",
                      path);
    } else {
        cert = xoq_cert_keep_if_named(cert, name, path);
    }
    free(path);
    return cert;
}

/* One rule for every certificate file: it must be called as its file is named. The stored name
 * is the one the certificate was made and saved with; a lookup by name finds a registered
 * certificate only under it, so a file named otherwise would be loaded afresh at every lookup,
 * and a copy planted under another certificate's file name would answer for that one. */
xoq_cert_t *xoq_cert_keep_if_named(xoq_cert_t *cert, const char *name, const char *path)
{
    if (!cert || strcmp(cert->name, name) == 0) {
        return cert;
    }
    xoq_log_write(XOQ_CERT_LOG_TAG, XOQ_LOG_ERROR,
                  "File %s holds certificate \"%s\", not one of its file name", path, cert->name);
    xoq_cert_delete(cert);
    return NULL;
}
