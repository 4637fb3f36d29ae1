#ifndef XOQ_CERT_PATHS_H
#define XOQ_CERT_PATHS_H

/* xoq_cert_path_in_folder returns "<folder>/<name>.xcert" as a new text (caller frees), or NULL
 * (logged) for a name that is no plain file name and so could lead out of the folder. */
char *xoq_cert_path_in_folder(const char *folder, const char *name);

#endif
