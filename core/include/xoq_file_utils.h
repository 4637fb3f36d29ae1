#ifndef XOQ_FILE_UTILS_H
#define XOQ_FILE_UTILS_H

#include <stddef.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

/* xoq_file_get_contents reads the whole file at path in binary mode into a new buffer with a NUL
 * after the data (not counted in the length). Returns 1 and sets *out_data (and *out_len when
 * out_len is not NULL); the caller frees *out_data. Returns 0 on failure (missing file, a folder,
 * a read error, more than 4294967295 bytes, no memory, NULL path or out_data) with *out_data set to
 * NULL and *out_len to 0. Symbolic links are followed. */
int xoq_file_get_contents(const char *path, char **out_data, size_t *out_len) XOQ_WUR;

/* xoq_file_exists returns 1 when path names an existing entry that is not a folder, else 0
 * (also for NULL). xoq_dir_exists returns 1 when path names an existing folder, else 0. Both
 * follow symbolic links. */
int xoq_file_exists(const char *path);
int xoq_dir_exists(const char *path);

/* xoq_file_replace puts a file of exactly len bytes of data at path, with the given mode (the
 * umask aside), in place of whatever had that name, or changes nothing. The bytes go to
 * "<name>.xoq-new" in the same folder with every write checked, that file is synced, and only
 * after both succeeded is it renamed over the name and the folder synced. A link at path is
 * replaced itself, never written through. Returns 0, or -1 with errno set (ENOSPC for a full
 * disk, EINVAL for a NULL path or name, or data NULL with len > 0); on failure the old file is
 * as it was and no temporary file is left. xoq_file_replace_at does the same for name (one
 * component) in the folder open as dir_fd. A folder that cannot be synced (some file systems
 * refuse it) does not count as a failure: the new file is in place by then. */
int xoq_file_replace(const char *path, const void *data, size_t len, unsigned mode) XOQ_WUR;
int xoq_file_replace_at(int dir_fd, const char *name, const void *data, size_t len,
                        unsigned mode) XOQ_WUR;

/* xoq_mkdir_with_parents creates the folder path and every missing parent (mode 0777 less the
 * umask), like "mkdir -p"; only "/" separates components, as on every Linux path. Folders that
 * exist already, or that another process creates meanwhile, count as made. Returns 0, or -1
 * with errno set: EINVAL for a NULL or empty path, ENOTDIR when a component is not a folder,
 * otherwise the error of the failed mkdir. */
int xoq_mkdir_with_parents(const char *path) XOQ_WUR;

/* One subfolder name of xoq_get_subdirs; the list owns its names. */
typedef struct xoq_subdir {
    char *name;
    struct xoq_subdir *next;
} xoq_subdir_t;

/* xoq_get_subdirs returns a new list of the real subfolders of folder ("." and "..", symbolic
 * links and every other kind of entry left out), sorted by byte value of the name. NULL when there
 * is none or the folder cannot be read. Free it with xoq_subdirs_free. */
xoq_subdir_t *xoq_get_subdirs(const char *folder) XOQ_WUR;
void xoq_subdirs_free(xoq_subdir_t *list);

/* Path texts. These are pure text functions that treat both "/" and "\" as separators and know
 * drive prefixes ("C:") and server paths ("\\server\share"), so paths of either system are cut
 * the same way; they never touch the file system.
 *
 * xoq_path_get_basename returns a new text holding the last component without trailing
 * separators: "." for "", a single separator for a path of separators only (the path's first
 * one) or for a bare drive ("\"). NULL for NULL or no memory. The caller frees it. */
char *xoq_path_get_basename(const char *path) XOQ_WUR;

/* xoq_path_get_dirname returns a new text holding everything before the last component: "." (or
 * "X:." after a drive) when there is no separator, the root separator for "/a", "X:\" for
 * "X:\a", "\\server\share\" for both "\\server\share" and "\\server\share\a". Trailing
 * separators are not removed first ("a/b/" gives "a/b"). NULL for NULL or no memory. */
char *xoq_path_get_dirname(const char *path) XOQ_WUR;

/* xoq_path_is_absolute returns 1 when path begins with a separator, or with an ASCII letter, ":"
 * and a separator; else 0 (also for NULL). */
int xoq_path_is_absolute(const char *path);

/* xoq_set_appname keeps a copy of name as the process's application name (NULL or no memory
 * keeps the previous one); xoq_get_appname returns it, or "xoq" when none was set. The text is
 * valid until the next xoq_set_appname; set it once at start-up, before other threads run. */
void xoq_set_appname(const char *name);
const char *xoq_get_appname(void);

XOQ_END_DECLS

#endif
