#ifndef XOQ_CERT_MANAGER_H
#define XOQ_CERT_MANAGER_H

/* The certificate manager: lookups by name over the certificate registry that fall back to
 * "<folder>/<name>.xcert" in the configured search folders, and a process-wide table of
 * certificate folders whose files are loaded whole. Nothing here is locked: callers serialise
 * every call, as for the registry. Messages carry the tag "xoq_cert". */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_cert.h"
#include "xoq_config.h"

XOQ_BEGIN_DECLS

/* xoq_cert_set_search_config names the configuration whose string array "ca_folders" in section
 * "resources" lists the search folders, in order; NULL (the start) searches no folder. The
 * configuration stays the caller's and must outlive its use here. */
void xoq_cert_set_search_config(xoq_config_t *config);

/* xoq_cert_add_folder enters a copy of path in the folder table (once) and loads every file in
 * it whose name ends in ".xcert" (case-sensitive) with xoq_cert_add_file. A folder that cannot
 * be opened stays entered ("Can't add folder %s to cert manager"). */
void xoq_cert_add_folder(const char *path);

/* xoq_cert_folder_by_index returns the index-th entered folder (0-based, in entry order; owned
 * by the table) or NULL. */
const char *xoq_cert_folder_by_index(size_t index);

/* xoq_cert_add_file loads "<folder>/<name>.xcert" into a new registered certificate and returns
 * it; NULL (logged) when the name is no plain file name, the file does not exist, is no regular
 * file (a symbolic link included), does not parse, or holds a certificate of another name. */
xoq_cert_t *xoq_cert_add_file(const char *name, const char *folder);

/* xoq_cert_find_by_name returns the registered certificate of exactly that name, else the first
 * one called so that loads from the search folders (it is then registered, so the next lookup
 * reads no file), else NULL. A name that is no plain file name is only looked up in the
 * registry. */
xoq_cert_t *xoq_cert_find_by_name(const char *name);

/* xoq_cert_delete_by_name finds the certificate as xoq_cert_find_by_name does and deletes it;
 * "Can't find \"%s\" certificate to delete it" when there is none. */
void xoq_cert_delete_by_name(const char *name);

/* xoq_cert_parse_str_list resolves the comma-separated names of list (blanks around a name are
 * ignored, empty pieces skipped) into a new array in *certs (caller frees the array, not the
 * certificates) of *count entries, and returns the sum of their raw signature sizes. *count must
 * be 0 on entry (otherwise 0 is returned with a warning and *certs set to NULL). When a name is
 * not found ("Can't load cert %s") the array is released, *certs set to NULL, *count to 0, and
 * the sum so far returned. */
uint64_t xoq_cert_parse_str_list(const char *list, xoq_cert_t ***certs, uint64_t *count);

XOQ_END_DECLS

#endif
