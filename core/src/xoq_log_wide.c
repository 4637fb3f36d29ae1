/* Logging started from a wide-character path. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include "xoq_log.h"

/* UTF-8 of a wide text, independent of the program's locale. Returns a new text, or NULL for a
 * value that is no Unicode scalar or when memory runs out. */
static char *wide_to_utf8(const wchar_t *wide)
{
    size_t n = wcslen(wide);
    char *out = malloc(4 * n + 1);
    if (out == NULL)
        return NULL;
    char *p = out;
    for (size_t i = 0; i < n; i++) {
        uint32_t c = (uint32_t)wide[i];
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            free(out);
            return NULL;
        }
        if (c < 0x80) {
            *p++ = (char)c;
        } else if (c < 0x800) {
            *p++ = (char)(0xC0 | (c >> 6));
            *p++ = (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *p++ = (char)(0xE0 | (c >> 12));
            *p++ = (char)(0x80 | ((c >> 6) & 0x3F));
            *p++ = (char)(0x80 | (c & 0x3F));
        } else {
            *p++ = (char)(0xF0 | (c >> 18));
            *p++ = (char)(0x80 | ((c >> 12) & 0x3F));
            *p++ = (char)(0x80 | ((c >> 6) & 0x3F));
            *p++ = (char)(0x80 | (c & 0x3F));
        }
    }
    *p = '\0';
    return out;
}

int xoq_log_init_wide(const char *program_name, const wchar_t *log_file_path)
{
    if (log_file_path == NULL)
        return xoq_log_init(program_name, NULL, NULL);
    char *path = wide_to_utf8(log_file_path);
    if (path == NULL) {
        fprintf(stderr, "Can't open log file %ls to append\n", log_file_path);
        return -1;
    }
    int rc = xoq_log_init(program_name, path, NULL);
    free(path);
    return rc;
}
