/* Cutting path texts into folder and name; both separators and drive and server prefixes. */
#include <string.h>
#include <stdlib.h>

#include "xoq_file_utils.h"

/* Works on path text alone, never asking the file system, and takes both slashes as separators.
   The basename and dirname functions walk back from the end of the text, then treat roots
   specially so that a drive or server root is not cut down to something else. Their results are
   new blocks that the caller frees; NULL means NULL input or a failed allocation. */
static int is_sep(char c)
{
    return c == '/' || c == '\\';
}

static int has_drive(const char *p)
{
    /* The tests run left to right, so p[1] is read only after a letter and an empty text is not
       overrun. */
    return ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':';
}

static char *copy_n(const char *s, size_t n)
{
    char *out = malloc(n + 1);
    if (out != NULL) {
        memcpy(out, s, n);
        out[n] = '\0';
    }
    return out;
}

int xoq_path_is_absolute(const char *path)
{
    if (path == NULL) {
        return 0;
    }
    /* "C:foo" is relative to the drive's current folder, so a drive needs a separator after it to
       count. */
    return is_sep(path[0]) || (has_drive(path) && is_sep(path[2]));
}

char *xoq_path_get_basename(const char *path)
{
    if (path == NULL) {
        return NULL;
    }
    if (path[0] == '\0') {
        return copy_n(".", 1);
    }
    /* The drive is never part of the name: "C:foo" gives "foo". */
    size_t start = has_drive(path) ? 2 : 0;
    size_t end = strlen(path);
    while (end > start && is_sep(path[end - 1])) {
        end--;
    }
    if (end == start) {
        /* Nothing but separators (after a drive, if any): name the root by one separator. */
        const char *sep = strpbrk(path, "/\\");
        return copy_n(sep ? sep : "\\", 1);
    }
    size_t begin = end;
    while (begin > start && !is_sep(path[begin - 1])) {
        begin--;
    }
    return copy_n(path + begin, end - begin);
}

/* For "\\server\share\rest": where the server name and the share name end, or 0. */
static void server_path_ends(const char *path, size_t *server_end, size_t *share_end)
{
    *server_end = *share_end = 0;
    if (!is_sep(path[0]) || !is_sep(path[1]) || path[2] == '\0' || is_sep(path[2])) {
        return;
    }
    size_t i = 2;
    while (path[i] != '\0' && !is_sep(path[i])) {
        i++;
    }
    if (path[i] == '\0') {
        return;
    }
    *server_end = i;
    while (is_sep(path[i])) {
        i++;
    }
    if (path[i] == '\0') {
        return;
    }
    while (path[i] != '\0' && !is_sep(path[i])) {
        i++;
    }
    if (path[i] != '\0') {
        *share_end = i;
    }
}

char *xoq_path_get_dirname(const char *path)
{
    if (path == NULL) {
        return NULL;
    }
    const char *last = NULL;
    for (const char *p = path; *p != '\0'; p++) {
        if (is_sep(*p)) {
            last = p;
        }
    }
    if (last == NULL) {
        return has_drive(path) ? copy_n((char[]){path[0], ':', '.'}, 3) : copy_n(".", 1);
    }

    /* Drops the whole run of separators before the name: in "/usr/lib//x" the last one is at 9 and
       cut ends at 8, giving "/usr/lib". */
    size_t cut = (size_t)(last - path);
    while (cut > 0 && is_sep(path[cut - 1])) {
        cut--;
    }
    /* "C:\foo" must give "C:\", since "C:" alone would mean the drive's current folder. */
    if (has_drive(path) && cut == 2) {
        return copy_n(path, 3);
    }
    size_t server_end, share_end;
    server_path_ends(path, &server_end, &share_end);
    /* For "\\server\share" the share is itself a root, so the whole path comes back with a
       separator added. */
    if (server_end != 0 && cut == server_end) {
        size_t len = strlen(path);
        char *out = malloc(len + 2);
        if (out != NULL) {
            memcpy(out, path, len);
            memcpy(out + len, "\\", 2);
        }
        return out;
    }
    if (share_end != 0 && cut == share_end) {
        return copy_n(path, share_end + 1);
    }
    /* A cut of 0 means the path hangs off the root, as in "/foo": keep the one separator. */
    return copy_n(path, cut == 0 ? 1 : cut);
}
