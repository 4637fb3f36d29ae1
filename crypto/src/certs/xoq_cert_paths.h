#ifndef XOQ_CERT_PATHS_H
#define XOQ_CERT_PATHS_H

#include "xoq_cert.h"

/* xoq_cert_path_in_folder returns "<folder>/<name>.xcert" as a new text (caller frees), or NULL
 * (logged) for a name that is no plain file name and so could lead out of the folder. */
char *xoq_cert_path_in_folder(const char *folder, const char *name);

/* xoq_cert_keep_if_named returns cert when it is called name, the name of the file at path it
 * was loaded from; otherwise it deletes cert and returns NULL (logged). */
xoq_cert_t *xoq_cert_keep_if_named(xoq_cert_t *cert, const char *name, const char *path);

#endif
