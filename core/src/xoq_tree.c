/* The text-keyed binary search tree, walked without recursion. */
#include "xoq_tree.h"

#include <stdlib.h>
#include <string.h>

#include "xoq_mem.h"

/* The link that holds key's node, or the empty link where it would go. */
static xoq_tree_node_t **find_link(xoq_tree_node_t **link, const char *key)
{
    while (*link != NULL) {
        int order = strcmp(key, (*link)->key);
        if (order == 0) {
            break;
        }
        link = order < 0 ? &(*link)->left : &(*link)->right;
    }
    return link;
}

xoq_tree_node_t *xoq_tree_insert(xoq_tree_node_t *root, const char *key, void *value)
{
    xoq_tree_node_t **link = find_link(&root, key);
    xoq_tree_node_t *node = *link;
    if (node == NULL) {
        node = xoq_calloc(1, sizeof *node);
        *link = node;
    } else if (node->value != value) {
        /* The old key may live inside the old value, so both are replaced together. */
        free(node->value);
    }
    node->key = key;
    node->value = value;
    return root;
}

void *xoq_tree_find(const xoq_tree_node_t *root, const char *key)
{
    xoq_tree_node_t *start = (xoq_tree_node_t *)root;
    xoq_tree_node_t *node = *find_link(&start, key);
    return node != NULL ? node->value : NULL;
}

xoq_tree_node_t *xoq_tree_remove(xoq_tree_node_t *root, const char *key)
{
    xoq_tree_node_t **link = find_link(&root, key);
    xoq_tree_node_t *node = *link;
    if (node == NULL) {
        return root;
    }
    free(node->value);
    if (node->left != NULL && node->right != NULL) {
        /* The smallest key of the right subtree moves here; its node goes, its value stays. */
        xoq_tree_node_t **min_link = &node->right;
        while ((*min_link)->left != NULL) {
            min_link = &(*min_link)->left;
        }
        xoq_tree_node_t *min = *min_link;
        node->key = min->key;
        node->value = min->value;
        *min_link = min->right;
        free(min);
        return root;
    }
    *link = node->left != NULL ? node->left : node->right;
    free(node);
    return root;
}

/* Calls visit on every node in ascending key order, with a growable stack of pending nodes. */
typedef void (*node_visit)(const xoq_tree_node_t *node, void *ctx);

static void walk_in_order(const xoq_tree_node_t *root, node_visit visit, void *ctx)
{
    size_t cap = 32;
    size_t depth = 0;
    const xoq_tree_node_t **stack = xoq_malloc(cap * sizeof *stack);
    const xoq_tree_node_t *node = root;
    while (node != NULL || depth > 0) {
        for (; node != NULL; node = node->left) {
            if (depth == cap) {
                cap *= 2;
                stack = xoq_realloc(stack, cap * sizeof *stack);
            }
            stack[depth++] = node;
        }
        node = stack[--depth];
        visit(node, ctx);
        node = node->right;
    }
    free(stack);
}

static void count_node(const xoq_tree_node_t *node, void *ctx)
{
    (void)node;
    (*(size_t *)ctx)++;
}

size_t xoq_tree_count(const xoq_tree_node_t *root)
{
    size_t n = 0;
    walk_in_order(root, count_node, &n);
    return n;
}

typedef struct {
    xoq_list_t *first;
    xoq_list_t *last;
} list_builder;

static void collect_value(const xoq_tree_node_t *node, void *ctx)
{
    list_builder *b = ctx;
    /* Appending after the kept last node keeps the walk linear. */
    xoq_list_t *added = xoq_list_append(b->last, node->value);
    b->last = b->last != NULL ? b->last->next : added;
    if (b->first == NULL) {
        b->first = added;
    }
}

xoq_list_t *xoq_tree_values(const xoq_tree_node_t *root)
{
    list_builder b = {NULL, NULL};
    walk_in_order(root, collect_value, &b);
    return b.first;
}

void *xoq_tree_min_value(const xoq_tree_node_t *root)
{
    while (root != NULL && root->left != NULL) {
        root = root->left;
    }
    return root != NULL ? root->value : NULL;
}

void *xoq_tree_max_value(const xoq_tree_node_t *root)
{
    while (root != NULL && root->right != NULL) {
        root = root->right;
    }
    return root != NULL ? root->value : NULL;
}

xoq_tree_node_t *xoq_tree_free(xoq_tree_node_t *root)
{
    /* Rotating every left child up leaves a node without one, which can go at once. */
    while (root != NULL) {
        if (root->left != NULL) {
            xoq_tree_node_t *left = root->left;
            root->left = left->right;
            left->right = root;
            root = left;
        } else {
            xoq_tree_node_t *right = root->right;
            free(root->value);
            free(root);
            root = right;
        }
    }
    return NULL;
}
