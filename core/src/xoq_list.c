/* The doubly linked list: building, unlinking, freeing and walking. */
#include "xoq_list.h"

#include <stdlib.h>

#include "xoq_log.h"
#include "xoq_mem.h"

/* Implements a doubly linked list in which a list is simply a pointer to its first node and NULL
   is the empty list. Functions that may change the first node return the new one, and the caller
   must keep that result. Insertions go through node_new and either xoq_list_concat or
   xoq_list_prepend; removals go through xoq_list_remove_link. Nodes belong to the list, but the
   data is released only by xoq_list_free_full with a free function. */
xoq_list_t *xoq_list_alloc(void)
{
    return xoq_calloc(1, sizeof(xoq_list_t));
}

xoq_list_t *xoq_list_alloc_raw(void)
{
    return xoq_malloc(sizeof(xoq_list_t));
}

/* Sets only the data and relies on xoq_list_alloc for NULL links, so the raw allocator would not
   do here. */
static xoq_list_t *node_new(void *data)
{
    xoq_list_t *node = xoq_list_alloc();
    node->data = data;
    return node;
}

/* Walks to the end each time, so building a long list this way takes quadratic time; prepending
   does not walk. */
xoq_list_t *xoq_list_append(xoq_list_t *list, void *data)
{
    return xoq_list_concat(list, node_new(data));
}

xoq_list_t *xoq_list_prepend(xoq_list_t *list, void *data)
{
    xoq_list_t *node = node_new(data);
    if (list != NULL) {
        /* Also links correctly in front of a node in the middle, which xoq_list_insert_before
           depends on. The result is then the new node, not the head. */
        node->prev = list->prev;
        if (list->prev != NULL) {
            list->prev->next = node;
        }
        list->prev = node;
        node->next = list;
    }
    return node;
}

xoq_list_t *xoq_list_insert_before(xoq_list_t *list, xoq_list_t *sibling, void *data)
{
    if (list == NULL) {
        return node_new(data);
    }
    if (sibling == NULL) {
        return xoq_list_append(list, data);
    }
    xoq_list_t *node = xoq_list_prepend(sibling, data);
    /* The head changes only when the new node went in front of it. */
    return sibling == list ? node : list;
}

/* A negative position appends, and so does one past the end, because xoq_list_nth then gives NULL.
   Position 0 puts the data first. */
xoq_list_t *xoq_list_insert(xoq_list_t *list, void *data, int position)
{
    if (position < 0) {
        return xoq_list_append(list, data);
    }
    return xoq_list_insert_before(list, xoq_list_nth(list, (unsigned)position), data);
}

/* `other` must be the first node of its list, since its prev link is overwritten. No nodes are
   copied. */
xoq_list_t *xoq_list_concat(xoq_list_t *list, xoq_list_t *other)
{
    if (other == NULL) {
        return list;
    }
    if (list == NULL) {
        return other;
    }
    xoq_list_t *last = xoq_list_last(list);
    last->next = other;
    other->prev = last;
    return list;
}

static void report_corruption(void)
{
    xoq_log_write("xoq_list", XOQ_LOG_ERROR, "corrupted double-linked list detected");
}

/* Takes the node out without freeing it; the caller owns it afterwards, with both links cleared. */
xoq_list_t *xoq_list_remove_link(xoq_list_t *list, xoq_list_t *node)
{
    if (node == NULL) {
        return list;
    }
    if (node->prev != NULL) {
        /* A neighbour that does not point back is reported and left as it is. */
        if (node->prev->next == node) {
            node->prev->next = node->next;
        } else {
            report_corruption();
        }
    }
    if (node->next != NULL) {
        if (node->next->prev == node) {
            node->next->prev = node->prev;
        } else {
            report_corruption();
        }
    }
    /* Must come before the links are cleared, or the rest of the list would be lost. */
    if (node == list) {
        list = list->next;
    }
    node->next = NULL;
    node->prev = NULL;
    return list;
}

xoq_list_t *xoq_list_delete_link(xoq_list_t *list, xoq_list_t *node)
{
    list = xoq_list_remove_link(list, node);
    xoq_list_free_1(node);
    return list;
}

/* Removes the first match only, comparing pointers and not contents; the data itself is not freed. */
xoq_list_t *xoq_list_remove(xoq_list_t *list, const void *data)
{
    xoq_list_t *node = xoq_list_find(list, data);
    return node != NULL ? xoq_list_delete_link(list, node) : list;
}

xoq_list_t *xoq_list_remove_all(xoq_list_t *list, const void *data)
{
    xoq_list_t *node = list;
    while (node != NULL) {
        /* Read before the deletion, which frees the node. */
        xoq_list_t *next = node->next;
        if (node->data == data) {
            list = xoq_list_delete_link(list, node);
        }
        node = next;
    }
    return list;
}

void xoq_list_free(xoq_list_t *list)
{
    xoq_list_free_full(list, NULL);
}

void xoq_list_free_1(xoq_list_t *node)
{
    free(node);
}

/* Frees from the given node forward, so pass the first node to release everything. */
void xoq_list_free_full(xoq_list_t *list, xoq_destroy_func free_func)
{
    while (list != NULL) {
        xoq_list_t *next = list->next;
        if (free_func != NULL) {
            free_func(list->data);
        }
        free(list);
        list = next;
    }
}

xoq_list_t *xoq_list_first(xoq_list_t *node)
{
    while (node != NULL && node->prev != NULL) {
        node = node->prev;
    }
    return node;
}

xoq_list_t *xoq_list_last(xoq_list_t *node)
{
    while (node != NULL && node->next != NULL) {
        node = node->next;
    }
    return node;
}

/* Counts from 0 and gives NULL when the list is too short. */
xoq_list_t *xoq_list_nth(xoq_list_t *list, unsigned n)
{
    while (list != NULL && n-- > 0) {
        list = list->next;
    }
    return list;
}

xoq_list_t *xoq_list_nth_prev(xoq_list_t *list, unsigned n)
{
    while (list != NULL && n-- > 0) {
        list = list->prev;
    }
    return list;
}

/* NULL may mean a missing node or a node that holds NULL. */
void *xoq_list_nth_data(xoq_list_t *list, unsigned n)
{
    xoq_list_t *node = xoq_list_nth(list, n);
    return node != NULL ? node->data : NULL;
}

size_t xoq_list_length(const xoq_list_t *list)
{
    size_t n = 0;
    for (; list != NULL; list = list->next) {
        n++;
    }
    return n;
}

xoq_list_t *xoq_list_find(xoq_list_t *list, const void *data)
{
    while (list != NULL && list->data != data) {
        list = list->next;
    }
    return list;
}

/* A compare result of 0 is a match, with the node's data as first argument. Without a compare
   function the given node itself is returned. */
xoq_list_t *xoq_list_find_custom(xoq_list_t *list, const void *data, xoq_compare_func compare)
{
    if (compare == NULL) {
        return list;
    }
    while (list != NULL && compare(list->data, data) != 0) {
        list = list->next;
    }
    return list;
}

int xoq_list_index(const xoq_list_t *list, const void *data)
{
    for (int i = 0; list != NULL; list = list->next, i++) {
        if (list->data == data) {
            return i;
        }
    }
    return -1;
}

/* Looks for the node itself, whereas xoq_list_index looks for its data; both give -1 when nothing
   matches. */
int xoq_list_position(const xoq_list_t *list, const xoq_list_t *node)
{
    for (int i = 0; list != NULL; list = list->next, i++) {
        if (list == node) {
            return i;
        }
    }
    return -1;
}

void xoq_list_foreach(xoq_list_t *list, xoq_func func, void *user_data)
{
    while (list != NULL) {
        /* Saved first, so the callback may remove the current node, though not the following one. */
        xoq_list_t *next = list->next;
        func(list->data, user_data);
        list = next;
    }
}
