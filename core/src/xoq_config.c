/* Configuration files: the base folder, opening and closing, and the parameter lookup. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_config.h"
#include "xoq_config_internal.h"
#include "xoq_file_utils.h"
#include "xoq_log.h"

/* Opens named configuration files below one process-wide base folder and looks up parameters in
   them. Opening checks the name, reads the whole file into memory and lets xoq_config_from_text
   build a list of sections, each with a list of parameters; lookups walk these lists and closing
   frees them. The base folder is shared and has no lock, so xoq_config_init belongs before any
   thread opens a configuration. */
#define LOG_TAG "xoq_config"

/* Holds the default until xoq_config_init succeeds; a failed call leaves the earlier folder in
   place. */
static char base_folder[XOQ_CONFIG_PATH_MAX + 1] = "/opt/xoq/etc";

int xoq_config_init(const char *folder)
{
    if (!folder) {
        return -1;
    }
    size_t len = strlen(folder);
    for (size_t i = 0; i < len; i++) {
        /* The cast matters where char is signed: a byte such as 0xC3 would be negative there and
           pass the test. */
        if ((unsigned char)folder[i] > 0x7F) {
            xoq_log_write(LOG_TAG, XOQ_LOG_ERROR,
                          "Supported only ASCII symbols for directory path");
            return -1;
        }
    }
    /* Comes before the folder is created, so a refused path leaves nothing on disk, and guarantees
       that the copy with its terminator fits. */
    if (len > XOQ_CONFIG_PATH_MAX) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Config folder longer than %u characters",
                      (unsigned)XOQ_CONFIG_PATH_MAX);
        return -1;
    }
    if (!xoq_dir_exists(folder) && xoq_mkdir_with_parents(folder) != 0) {
        return -1;
    }
    memcpy(base_folder, folder, len + 1);
    return 0;
}

void xoq_config_deinit(void) {}

const char *xoq_config_path(void)
{
    return base_folder;
}

/* A name stays inside the base folder: not absolute and without a ".." component. */
static int name_is_safe(const char *name)
{
    if (name[0] == '\0' || name[0] == '/') {
        return 0;
    }
    for (const char *c = name; *c;) {
        /* Looks at one component at a time: "a/../b" is refused at its second one, while "..x" has
           length 3 and passes. */
        size_t n = strcspn(c, "/");
        if (n == 2 && c[0] == '.' && c[1] == '.') {
            return 0;
        }
        c += n;
        if (*c == '/') {
            c++;
        }
    }
    return 1;
}

/* Reads to the end of f into a buffer the caller frees; the bytes are not terminated, so out_len
   is needed. A full buffer is doubled and read again: a 4096-byte file ends with a read of 0 bytes
   into a buffer of 8192. */
static int read_stream(FILE *f, char **out, size_t *out_len)
{
    size_t cap = 4096, len = 0;
    char *buf = malloc(cap);
    while (buf) {
        len += fread(buf + len, 1, cap - len, f);
        if (len < cap) {
            break;
        }
        char *bigger = realloc(buf, cap * 2);
        if (!bigger) {
            /* A failed realloc leaves the old block allocated. */
            free(buf);
            buf = NULL;
            break;
        }
        buf = bigger;
        cap *= 2;
    }
    /* A short read means either end of file or an error; ferror tells them apart. */
    if (!buf || ferror(f)) {
        free(buf);
        return -1;
    }
    *out = buf;
    *out_len = len;
    return 0;
}

xoq_config_t *xoq_config_open(const char *name)
{
    if (!name) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Config name is NULL");
        return NULL;
    }
    if (!name_is_safe(name)) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Config name '%s' leaves the config folder", name);
        return NULL;
    }
    xoq_log_write(LOG_TAG, XOQ_LOG_DEBUG, "Looking for config name %s...", name);
    char path[XOQ_CONFIG_PATH_MAX + 4096];
    /* snprintf returns the length the full path needs, so a cut path is refused instead of naming
       another file. */
    if (snprintf(path, sizeof(path), "%s/%s.cfg", base_folder, name) >= (int)sizeof(path)) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Config name %s is too long", name);
        return NULL;
    }
    FILE *f = fopen(path, "r");
    if (!f) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Can't open config file '%s' (%s)", path,
                      strerror(errno));
        return NULL;
    }
    xoq_log_write(LOG_TAG, XOQ_LOG_DEBUG, "Opened config %s", name);
    char *text = NULL;
    size_t len = 0;
    int rc = read_stream(f, &text, &len);
    fclose(f);
    if (rc != 0) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Can't read config file '%s'", path);
        return NULL;
    }
    xoq_config_t *config = xoq_config_from_text(text, len);
    free(text);
    return config;
}

static void free_item(xoq_config_item_t *item)
{
    if (item->is_array) {
        for (uint16_t i = 0; i < item->array_length; i++) {
            free(item->value.array[i]);
        }
        free(item->value.array);
    } else {
        free(item->value.str);
    }
    free(item);
}

void xoq_config_close(xoq_config_t *config)
{
    if (!config) {
        return;
    }
    if (config->internal) {
        for (xoq_config_item_t *s = config->internal->item_root; s;) {
            xoq_config_item_t *next_section = s->next;
            for (xoq_config_item_t *p = s->children; p;) {
                xoq_config_item_t *next = p->next;
                free_item(p);
                p = next;
            }
            /* A section carries children rather than a value, so free_item is not for it. */
            free(s);
            s = next_section;
        }
        free(config->internal);
    }
    free(config);
}

const xoq_config_item_t *xoq_config_find(const xoq_config_t *config, const char *section,
                                         const char *name)
{
    if (!config || !config->internal || !section || !name) {
        return NULL;
    }
    /* The walk goes on after a matching section without the name, so a parameter found only in a
       second section of the same name is still returned; among duplicates the first wins. The item
       belongs to config and is gone after xoq_config_close. */
    for (const xoq_config_item_t *s = config->internal->item_root; s; s = s->next) {
        if (strcmp(s->name, section) != 0) {
            continue;
        }
        for (const xoq_config_item_t *p = s->children; p; p = p->next) {
            if (strcmp(p->name, name) == 0) {
                return p;
            }
        }
    }
    return NULL;
}
