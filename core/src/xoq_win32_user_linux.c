/* The acting user's home folder and user id, from the password database. */
#define _GNU_SOURCE
#include <errno.h>
#include <limits.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "xoq_win32.h"
#include "xoq_win32_internal.h"

/* sudo and pkexec leave the invoking user's id behind; only a root process may act for them. */
static uid_t acting_uid(void)
{
    uid_t uid = getuid();
    if (uid != 0) {
        return uid;
    }
    const char *names[] = {"SUDO_UID", "PKEXEC_UID"};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; i++) {
        const char *v = secure_getenv(names[i]);
        char *end;
        if (v == NULL || *v < '0' || *v > '9') {
            continue;
        }
        errno = 0;
        unsigned long id = strtoul(v, &end, 10);
        if (errno == 0 && *end == '\0' && id < UINT_MAX) {
            return (uid_t)id;
        }
    }
    return uid;
}

static wchar_t profile_buf[XOQ_WIN32_CACHE_LEN];

const wchar_t *xoq_win32_user_profile_w(void)
{
    char storage[4096];
    struct passwd pw, *found = NULL;
    const char *home = NULL;
    if (getpwuid_r(acting_uid(), &pw, storage, sizeof storage, &found) == 0 && found) {
        home = found->pw_dir;
    } else {
        home = secure_getenv("HOME");
    }

    pthread_mutex_lock(&xoq_win32_cache_lock);
    profile_buf[0] = L'\0';
    if (home != NULL && xoq_win32_utf8_to_wide(profile_buf, XOQ_WIN32_CACHE_LEN, home) != 0) {
        profile_buf[0] = L'\0';
    }
    pthread_mutex_unlock(&xoq_win32_cache_lock);
    return profile_buf;
}

/* Answers of xoq_win32_profile_sid, one per path asked; kept for the life of the process. */
typedef struct sid_entry {
    wchar_t path[XOQ_WIN32_CACHE_LEN];
    wchar_t sid[16];
    struct sid_entry *next;
} sid_entry;

static sid_entry *sid_cache;

/* The user id of the entry whose home is exactly home, or -1. Call under the cache lock:
 * the enumeration of the password database has one cursor per process. */
static long long uid_for_home(const char *home)
{
    char storage[4096];
    struct passwd pw, *entry;
    long long uid = -1;
    setpwent();
    while (uid < 0 && getpwent_r(&pw, storage, sizeof storage, &entry) == 0) {
        if (entry->pw_dir != NULL && strcmp(entry->pw_dir, home) == 0) {
            uid = entry->pw_uid;
        }
    }
    endpwent();
    return uid;
}

static const wchar_t *cached_sid(const wchar_t *path)
{
    for (sid_entry *e = sid_cache; e != NULL; e = e->next) {
        if (wcscmp(e->path, path) == 0) {
            return e->sid;
        }
    }
    return NULL;
}

const wchar_t *xoq_win32_profile_sid(const wchar_t *profile_path)
{
    char home[4 * XOQ_WIN32_CACHE_LEN];
    if (profile_path == NULL || wcslen(profile_path) >= XOQ_WIN32_CACHE_LEN ||
        xoq_win32_wide_to_utf8(home, sizeof home, profile_path) != 0) {
        return NULL;
    }

    pthread_mutex_lock(&xoq_win32_cache_lock);
    const wchar_t *sid = cached_sid(profile_path);
    long long uid = sid ? -1 : uid_for_home(home);
    sid_entry *e = uid >= 0 ? calloc(1, sizeof *e) : NULL;
    if (e != NULL) {
        wcscpy(e->path, profile_path);
        swprintf(e->sid, sizeof e->sid / sizeof e->sid[0], L"%lld", uid);
        e->next = sid_cache;
        sid_cache = e;
        sid = e->sid;
    }
    pthread_mutex_unlock(&xoq_win32_cache_lock);
    return sid;
}
