/* The registry values the Linux layer keeps, answered from where Linux holds the same facts. */
#define _GNU_SOURCE
#include <errno.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "xoq_win32.h"
#include "xoq_win32_internal.h"

/* A registry read goes into 260 bytes: 129 wide characters and the terminator. */
enum { READ_LIMIT = 129 };

static const wchar_t kShellFolders[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
static const wchar_t kProfileList[] =
    L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

/* Registry names ignore letter case. */
static int same_name(const wchar_t *a, const wchar_t *b)
{
    return wcscasecmp(a, b) == 0;
}

/* The user id named by the text after "ProfileList\", or -1 when it is no plain decimal id. */
static long long profile_uid(const wchar_t *subkey)
{
    const size_t n = wcslen(kProfileList);
    if (wcsncasecmp(subkey, kProfileList, n) != 0 || subkey[n] != L'\\') {
        return -1;
    }
    const wchar_t *digits = subkey + n + 1;
    if (*digits < L'0' || *digits > L'9') {
        return -1;
    }
    wchar_t *end;
    errno = 0;
    unsigned long long id = wcstoull(digits, &end, 10);
    return (errno == 0 && *end == L'\0' && id < UINT_MAX) ? (long long)id : -1;
}

/* The home folder of user uid as wide text into out, or 0 when the user has none. */
static int home_of(long long uid, wchar_t *out, size_t cap)
{
    char storage[4096];
    struct passwd pw, *found = NULL;
    if (getpwuid_r((uid_t)uid, &pw, storage, sizeof storage, &found) != 0 || !found ||
        !found->pw_dir) {
        return 0;
    }
    return xoq_win32_utf8_to_wide(out, cap, found->pw_dir) == 0;
}

wchar_t *xoq_win32_read_string(xoq_win32_hkey_t key, const wchar_t *subkey, const wchar_t *value)
{
    if (key != XOQ_WIN32_HKEY_LOCAL_MACHINE || !subkey || !value) {
        errno = EINVAL;
        return NULL;
    }
    wchar_t text[XOQ_WIN32_CACHE_LEN] = L"";
    long long uid;
    if (same_name(subkey, kShellFolders) && same_name(value, L"Common Documents")) {
        const wchar_t *root = xoq_win32_common_documents_w();
        if (root && wcslen(root) < XOQ_WIN32_CACHE_LEN) {
            wcscpy(text, root);
        }
    } else if ((uid = profile_uid(subkey)) >= 0 && same_name(value, L"ProfileImagePath")) {
        if (!home_of(uid, text, XOQ_WIN32_CACHE_LEN)) {
            text[0] = L'\0';
        }
    }
    const size_t len = wcslen(text);
    if (len == 0 || len > READ_LIMIT) {
        errno = ENOENT;
        return NULL;
    }
    wchar_t *copy = malloc((len + 1) * sizeof *copy);
    if (!copy) {
        errno = ENOMEM;
        return NULL;
    }
    wmemcpy(copy, text, len + 1);
    return copy;
}
