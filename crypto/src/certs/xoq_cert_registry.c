/* The process-wide certificate registry: a uthash table keyed by the exact bytes of the cut
 * name. A name may be registered more than once; its certificates queue in registration order
 * and a lookup finds the first. A list beside it keeps every certificate in registration order. */
#include <stdlib.h>
#include <string.h>

/* A failed insertion is undone and reported instead of ending the process. */
static int registry_oom;
#define HASH_NONFATAL_OOM 1
#define uthash_nonfatal_oom(obj) (registry_oom = 1)
/* The table's default hash falls through its switch without a mark the compilers all know. */
#define HASH_FUNCTION(keyptr, keylen, hashv) HASH_FNV(keyptr, keylen, hashv)
#include <uthash.h>

#include "xoq_cert_internal.h"

typedef struct same_name {
    xoq_cert_t *cert;
    struct same_name *next;
} same_name;

typedef struct registry_entry {
    char name[XOQ_CERT_NAME_SIZE];
    same_name *certs;
    UT_hash_handle hh;
} registry_entry;

static registry_entry *registry;
static xoq_list_t *registration_order;

static registry_entry *find_entry(const char *cut_name)
{
    registry_entry *e = NULL;
    HASH_FIND(hh, registry, cut_name, strlen(cut_name), e);
    return e;
}

static registry_entry *new_entry(const char *cut_name)
{
    registry_entry *e = calloc(1, sizeof *e);
    if (!e) {
        return NULL;
    }
    memcpy(e->name, cut_name, strlen(cut_name) + 1);
    registry_oom = 0;
    HASH_ADD_KEYPTR(hh, registry, e->name, strlen(e->name), e);
    if (registry_oom) {
        free(e);
        return NULL;
    }
    return e;
}

int xoq_cert_registry_add(xoq_cert_t *cert)
{
    same_name *link = calloc(1, sizeof *link);
    if (!link) {
        return -1;
    }
    registry_entry *e = find_entry(cert->name);
    if (!e) {
        e = new_entry(cert->name);
    }
    if (!e) {
        free(link);
        return -1;
    }
    link->cert = cert;
    same_name **tail = &e->certs;
    while (*tail) {
        tail = &(*tail)->next;
    }
    *tail = link;
    registration_order = xoq_list_append(registration_order, cert);
    return 0;
}

void xoq_cert_registry_remove(xoq_cert_t *cert)
{
    registration_order = xoq_list_remove(registration_order, cert);
    registry_entry *e = find_entry(cert->name);
    if (!e) {
        return;
    }
    for (same_name **p = &e->certs; *p; p = &(*p)->next) {
        if ((*p)->cert == cert) {
            same_name *gone = *p;
            *p = gone->next;
            free(gone);
            break;
        }
    }
    if (!e->certs) {
        HASH_DELETE(hh, registry, e);
        free(e);
    }
}

xoq_cert_t *xoq_cert_find_registered(const char *name)
{
    /* a longer name can never equal a registered (cut) one */
    if (!name || strlen(name) >= XOQ_CERT_NAME_SIZE) {
        return NULL;
    }
    registry_entry *e = find_entry(name);
    return e ? e->certs->cert : NULL;
}

xoq_list_t *xoq_cert_list_all(void)
{
    return xoq_list_copy(registration_order);
}
