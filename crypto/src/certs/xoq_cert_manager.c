/* Finding certificates by name, in the registry and then in the search folders. */
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_cert_file.h"
#include "xoq_cert_internal.h"
#include "xoq_cert_manager.h"
#include "xoq_cert_paths.h"
#include "xoq_log.h"

/* Finds certificates by name, first among the registered ones and then as files in the configured
   "ca_folders". Deleting by name and parsing a comma-separated list both go through that same
   lookup, so either of them may read files. The folder search depends on this shared pointer, and
   until it is set only registered certificates are found. */
static xoq_config_t *search_config;

void xoq_cert_set_search_config(xoq_config_t *config)
{
    /* Only the pointer is kept, so the config must outlive the lookups that use it. NULL turns the
       folder search off. */
    search_config = config;
}

static xoq_cert_t *load_from_search_folders(const char *name)
{
    uint16_t count = 0;
    char **folders = search_config
                         ? xoq_config_get_array(search_config, "resources", "ca_folders", &count)
                         : NULL;
    for (uint16_t i = 0; folders && i < count; ++i) {
        char *path = xoq_cert_path_in_folder(folders[i], name);
        /* A file whose certificate bears another name is dropped, and the search goes on with the
           next folder. The first match in configured order wins. */
        xoq_cert_t *cert =
            path ? xoq_cert_keep_if_named(xoq_cert_file_load(path), name, path) : NULL;
        free(path);
        if (cert) {
            return cert;
        }
    }
    return NULL;
}

xoq_cert_t *xoq_cert_find_by_name(const char *name)
{
    if (!name) {
        return NULL;
    }
    xoq_cert_t *cert = xoq_cert_find_registered(name);
    /* A name that is no plain file name can still match a registered certificate, but it must not
       become part of a path. */
    if (cert || !xoq_cert_name_is_file_name(name)) {
        return cert;
    }
    return load_from_search_folders(name);
}

void xoq_cert_delete_by_name(const char *name)
{
    /* The lookup may load the certificate from a folder first, just to hand it on for deletion. A
       NULL name ends in the warning. */
    xoq_cert_t *cert = xoq_cert_find_by_name(name);
    if (!cert) {
        xoq_log_write(XOQ_CERT_LOG_TAG, XOQ_LOG_WARNING,
                      "Can't find \"%s\" certificate to delete it", name ? name : "(null)");
        return;
    }
    xoq_cert_delete(cert);
}

/* The piece of list starting at p up to the next comma, without surrounding blanks, in
 * [*b, *e); returns where the next piece starts. */
static const char *cut_piece(const char *p, const char **b, const char **e)
{
    const char *end = strchr(p, ',');
    if (!end) {
        end = p + strlen(p);
    }
    *b = p;
    *e = end;
    /* The cast matters: isspace is undefined for negative char values. A piece of blanks only ends
       with *b equal to *e. */
    while (*b < *e && isspace((unsigned char)**b)) {
        ++*b;
    }
    while (*e > *b && isspace((unsigned char)(*e)[-1])) {
        --*e;
    }
    /* Steps over a comma but stays on the final NUL, which is what ends the callers' loops. */
    return *end ? end + 1 : end;
}

/* Counts non-empty pieces only: "a,,b, " gives 2. It has to cut exactly as the parsing loop does,
   because its result sizes that loop's array. */
static uint64_t count_pieces(const char *list)
{
    uint64_t n = 0;
    for (const char *p = list, *b, *e; *p;) {
        p = cut_piece(p, &b, &e);
        n += e > b;
    }
    return n;
}

uint64_t xoq_cert_parse_str_list(const char *list, xoq_cert_t ***certs, uint64_t *count)
{
    /* The return value is the sum of the signature sizes, not the number of certificates. *certs
       and *count are filled only when every name was found; after a failed name the sum so far is
       returned with *certs NULL and *count 0, so check those. The caller frees the array. */
    if (!certs || !count) {
        return 0;
    }
    *certs = NULL;
    if (*count != 0) {
        xoq_log_write(XOQ_CERT_LOG_TAG, XOQ_LOG_WARNING,
                      "Certificate list counter must be 0 on entry, not %llu",
                      (unsigned long long)*count);
        return 0;
    }
    uint64_t n = list ? count_pieces(list) : 0;
    /* The division keeps the array's byte size from overflowing where size_t is narrower than 64
       bits. */
    xoq_cert_t **out = n && n <= SIZE_MAX / sizeof *out ? calloc((size_t)n, sizeof *out) : NULL;
    if (!out) {
        return 0;
    }
    uint64_t sum = 0, i = 0;
    for (const char *p = list, *b, *e; *p;) {
        p = cut_piece(p, &b, &e);
        if (e == b) {
            continue;
        }
        char *name = strndup(b, (size_t)(e - b));
        xoq_cert_t *cert = name ? xoq_cert_find_by_name(name) : NULL;
        if (!cert) {
            xoq_log_write(XOQ_CERT_LOG_TAG, XOQ_LOG_WARNING, "Can't load cert %s",
                          name ? name : "");
            free(name);
            free(out);
            return sum;
        }
        free(name);
        out[i++] = cert;
        sum += xoq_cert_sign_output_size(cert, 0);
    }
    *certs = out;
    *count = n;
    return sum;
}
