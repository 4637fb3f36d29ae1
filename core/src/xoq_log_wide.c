/* Logging started from a wide-character path. */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include "xoq_log.h"
#include "xoq_win32_internal.h"

int xoq_log_init_wide(const char *program_name, const wchar_t *log_file_path)
{
    if (log_file_path == NULL) {
        return xoq_log_init(program_name, NULL, NULL);
    }
    /* Four bytes of UTF-8 at most for each wide character. */
    size_t cap = 4 * wcslen(log_file_path) + 1;
    char *path = malloc(cap);
    if (path == NULL || xoq_win32_wide_to_utf8(path, cap, log_file_path) != 0) {
        free(path);
        fprintf(stderr, "Can't open log file %ls to append\n", log_file_path);
        return -1;
    }
    int rc = xoq_log_init(program_name, path, NULL);
    free(path);
    return rc;
}
