#ifndef XOQ_VERSION_H
#define XOQ_VERSION_H

#ifdef __cplusplus
extern "C" {
#endif

/* xoq_version returns the platform library's version text ("6.2-0"), a static string. */
const char *xoq_version(void);

#ifdef __cplusplus
}
#endif

#endif
