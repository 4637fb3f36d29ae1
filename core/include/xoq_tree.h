#ifndef XOQ_TREE_H
#define XOQ_TREE_H

/* xoq_tree_node_t, an unbalanced binary search tree keyed by text (strcmp order; smaller keys
 * under left). A tree is referred to by its root; the empty tree is NULL. The tree does not own
 * or copy the keys; it owns the values and frees them with free(). Every operation walks
 * iteratively, so a tree that degenerated into a chain does not exhaust the stack. No function
 * locks. Out of memory aborts the process (xoq_mem.h). */

#include <stddef.h>

#include "xoq_attrs.h"
#include "xoq_list.h"

XOQ_BEGIN_DECLS

typedef struct xoq_tree_node {
    const char *key;
    void *value;
    struct xoq_tree_node *left;
    struct xoq_tree_node *right;
} xoq_tree_node_t;

/* xoq_tree_insert stores value under key and returns the root. For a key already present the
 * node takes the new key reference and value, and frees the previous value unless it is the
 * same pointer. */
xoq_tree_node_t *xoq_tree_insert(xoq_tree_node_t *root, const char *key, void *value);

/* xoq_tree_find returns the value stored under key, or NULL. */
void *xoq_tree_find(const xoq_tree_node_t *root, const char *key);

/* xoq_tree_remove removes key's node, frees its value and returns the new root (unchanged when
 * key is absent). */
xoq_tree_node_t *xoq_tree_remove(xoq_tree_node_t *root, const char *key);

/* xoq_tree_count returns the number of nodes. */
size_t xoq_tree_count(const xoq_tree_node_t *root);

/* xoq_tree_values returns a new list of the values in ascending key order (NULL for an empty
 * tree); the list's data still belong to the tree. Free the list with xoq_list_free. */
xoq_list_t *xoq_tree_values(const xoq_tree_node_t *root);

/* The value of the smallest / largest key; NULL for an empty tree. */
void *xoq_tree_min_value(const xoq_tree_node_t *root);
void *xoq_tree_max_value(const xoq_tree_node_t *root);

/* xoq_tree_free frees every node and every value (not the keys) and returns NULL. */
xoq_tree_node_t *xoq_tree_free(xoq_tree_node_t *root);

XOQ_END_DECLS

#endif
