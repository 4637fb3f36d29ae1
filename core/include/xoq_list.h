#ifndef XOQ_LIST_H
#define XOQ_LIST_H

/* xoq_list_t, a doubly linked list of untyped references. A list is referred to by its first
 * node; the empty list is NULL. The list never owns the data. Functions that change a list
 * return its (possibly new) first node. No function locks: a caller that shares a list between
 * threads locks it itself. Out of memory aborts the process (xoq_mem.h). */

#include <stddef.h>
#include <sys/types.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

typedef struct xoq_list {
    void *data;
    struct xoq_list *next; /* NULL at the end */
    struct xoq_list *prev; /* NULL at the start */
} xoq_list_t;

/* Orders a before b: negative, 0 or positive. */
typedef int (*xoq_compare_func)(const void *a, const void *b);
typedef int (*xoq_compare_data_func)(const void *a, const void *b, void *user_data);
typedef void (*xoq_func)(void *data, void *user_data);
typedef void *(*xoq_copy_func)(const void *src, void *user_data);
typedef void (*xoq_destroy_func)(void *data);

/* xoq_list_alloc returns one zero-filled node; xoq_list_alloc_raw one whose fields are not
 * cleared. Free with xoq_list_free_1. */
xoq_list_t *xoq_list_alloc(void);
xoq_list_t *xoq_list_alloc_raw(void);

/* xoq_list_append adds a node holding data at the end and returns the first node (the new node
 * when list was empty). */
xoq_list_t *xoq_list_append(xoq_list_t *list, void *data);

/* xoq_list_prepend adds a node holding data before the given node, which need not be the first,
 * and returns the new node. */
xoq_list_t *xoq_list_prepend(xoq_list_t *list, void *data);

/* xoq_list_insert puts data before the node at position (0: first); a negative position or one
 * past the end appends. */
xoq_list_t *xoq_list_insert(xoq_list_t *list, void *data, int position);

/* xoq_list_insert_before puts data before sibling; a NULL sibling appends. */
xoq_list_t *xoq_list_insert_before(xoq_list_t *list, xoq_list_t *sibling, void *data);

/* xoq_list_insert_sorted puts data before the first node for which compare(data, node data) is
 * 0 or less (so before its equals), at the end when there is none. A NULL compare leaves the
 * list unchanged. */
xoq_list_t *xoq_list_insert_sorted(xoq_list_t *list, void *data, xoq_compare_func compare);
xoq_list_t *xoq_list_insert_sorted_with_data(xoq_list_t *list, void *data,
                                             xoq_compare_data_func compare, void *user_data);

/* xoq_list_concat links other behind the last node of list and returns the first node. */
xoq_list_t *xoq_list_concat(xoq_list_t *list, xoq_list_t *other);

/* xoq_list_remove unlinks and frees the first node holding data; xoq_list_remove_all every
 * such node. */
xoq_list_t *xoq_list_remove(xoq_list_t *list, const void *data);
xoq_list_t *xoq_list_remove_all(xoq_list_t *list, const void *data);

/* xoq_list_remove_link unlinks node, which becomes a one-node list the caller owns. A neighbour
 * that does not link back to node is left alone and "corrupted double-linked list detected" is
 * logged (level 7, "xoq_list") for it. xoq_list_delete_link unlinks and frees node. */
xoq_list_t *xoq_list_remove_link(xoq_list_t *list, xoq_list_t *node);
xoq_list_t *xoq_list_delete_link(xoq_list_t *list, xoq_list_t *node);

/* xoq_list_free frees every node from list on (not the data); xoq_list_free_1 one node;
 * xoq_list_free_full calls free_func on every node's data first. */
void xoq_list_free(xoq_list_t *list);
void xoq_list_free_1(xoq_list_t *node);
void xoq_list_free_full(xoq_list_t *list, xoq_destroy_func free_func);

/* xoq_list_copy returns a new list with the same data references; xoq_list_copy_deep one whose
 * data are copy(data, user_data) (a plain copy for a NULL copy). */
xoq_list_t *xoq_list_copy(const xoq_list_t *list);
xoq_list_t *xoq_list_copy_deep(const xoq_list_t *list, xoq_copy_func copy, void *user_data);

/* xoq_list_reverse reverses list in place and returns the new first node. */
xoq_list_t *xoq_list_reverse(xoq_list_t *list);

/* xoq_list_sort sorts by a stable merge sort (equal elements keep their order) and returns the
 * new first node. */
xoq_list_t *xoq_list_sort(xoq_list_t *list, xoq_compare_func compare);
xoq_list_t *xoq_list_sort_with_data(xoq_list_t *list, xoq_compare_data_func compare,
                                    void *user_data);

/* First or last node of the list holding node; NULL for NULL. */
xoq_list_t *xoq_list_first(xoq_list_t *node);
xoq_list_t *xoq_list_last(xoq_list_t *node);

/* The node n steps forward / backward, or the data of the node n steps forward; NULL when the
 * list is shorter. */
xoq_list_t *xoq_list_nth(xoq_list_t *list, unsigned n);
xoq_list_t *xoq_list_nth_prev(xoq_list_t *list, unsigned n);
void *xoq_list_nth_data(xoq_list_t *list, unsigned n);

size_t xoq_list_length(const xoq_list_t *list);

/* xoq_list_find returns the first node whose data is data; xoq_list_find_custom the first for
 * which compare(node data, data) is 0 (list itself for a NULL compare). NULL when none. */
xoq_list_t *xoq_list_find(xoq_list_t *list, const void *data);
xoq_list_t *xoq_list_find_custom(xoq_list_t *list, const void *data, xoq_compare_func compare);

/* Position of the first node holding data / of node, or -1. */
int xoq_list_index(const xoq_list_t *list, const void *data);
int xoq_list_position(const xoq_list_t *list, const xoq_list_t *node);

/* xoq_list_foreach calls func(data, user_data) for every node in order. The next node is taken
 * before each call, so func may remove and free the current node. */
void xoq_list_foreach(xoq_list_t *list, xoq_func func, void *user_data);

XOQ_END_DECLS

#endif
