/* Listing a folder's real subfolders. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "xoq_file_utils.h"

void xoq_subdirs_free(xoq_subdir_t *list)
{
    while (list != NULL) {
        xoq_subdir_t *next = list->next;
        free(list->name);
        free(list);
        list = next;
    }
}

static int is_real_subdir(int dir_fd, const struct dirent *e)
{
    if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) {
        return 0;
    }
    /* The entry type usually saves a stat call, but some file systems report it as unknown. A
       symbolic link has its own type, so a link to a folder is not listed. */
    if (e->d_type != DT_UNKNOWN) {
        return e->d_type == DT_DIR;
    }
    struct stat st;
    /* Not following links makes this fallback agree with the entry type check above. */
    return fstatat(dir_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

/* Inserts in name order so the result does not depend on the file system's ordering. */
static int insert_sorted(xoq_subdir_t **list, const char *name)
{
    xoq_subdir_t *node = malloc(sizeof *node);
    if (node == NULL || (node->name = strdup(name)) == NULL) {
        free(node);
        return -1;
    }
    xoq_subdir_t **at = list;
    /* Walking the links instead of the nodes lets the head and the middle be handled alike: "b"
       going between "a" and "c" stops at the next field of "a". */
    while (*at != NULL && strcmp((*at)->name, name) < 0) {
        at = &(*at)->next;
    }
    node->next = *at;
    *at = node;
    return 0;
}

xoq_subdir_t *xoq_get_subdirs(const char *folder)
{
    if (folder == NULL) {
        return NULL;
    }
    DIR *dir = opendir(folder);
    if (dir == NULL) {
        return NULL;
    }
    xoq_subdir_t *list = NULL;
    struct dirent *e;
    while ((e = readdir(dir)) != NULL) {
        if (is_real_subdir(dirfd(dir), e) && insert_sorted(&list, e->d_name) != 0) {
            /* When memory runs out the partial list is dropped, so a caller never gets an
               incomplete one; the result is then null, as for an empty folder. */
            xoq_subdirs_free(list);
            list = NULL;
            break;
        }
    }
    closedir(dir);
    return list;
}
