#ifndef XOQ_ATTRS_H
#define XOQ_ATTRS_H

/* XOQ_WUR marks a fallible call whose result must be looked at. */
#if defined(__GNUC__) || defined(__clang__)
#define XOQ_WUR __attribute__((warn_unused_result))
#define XOQ_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define XOQ_WUR
#define XOQ_PRINTF(fmt, args)
#endif

#ifdef __cplusplus
#define XOQ_BEGIN_DECLS extern "C" {
#define XOQ_END_DECLS }
#else
#define XOQ_BEGIN_DECLS
#define XOQ_END_DECLS
#endif

#endif
