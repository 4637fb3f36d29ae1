/* The doubly linked list: sorted insertion, merge sort, reversal and copies. */
#include "xoq_list.h"

#include <stdbool.h>

/* One comparison for both the plain and the user-data forms. */
typedef struct {
    /* Exactly one of plain and with_data is set by the callers below; compare tests plain first,
       and user_data reaches only with_data. */
    xoq_compare_func plain;
    xoq_compare_data_func with_data;
    void *user_data;
} comparator;

static int compare(const comparator *c, const void *a, const void *b)
{
    return c->plain != NULL ? c->plain(a, b) : c->with_data(a, b, c->user_data);
}

static xoq_list_t *insert_sorted(xoq_list_t *list, void *data, const comparator *c)
{
    xoq_list_t *node = list;
    /* Stops at the first node that is not smaller, so an equal element goes in front of its
       equals: 3 put into 1, 3, 5 stops at the old 3. node ends as NULL when the list is empty or
       data is greater than everything in it. */
    while (node != NULL && compare(c, data, node->data) > 0) {
        node = node->next;
    }
    return xoq_list_insert_before(list, node, data);
}

xoq_list_t *xoq_list_insert_sorted(xoq_list_t *list, void *data, xoq_compare_func cmp)
{
    if (cmp == NULL) {
        return list;
    }
    comparator c = {cmp, NULL, NULL};
    return insert_sorted(list, data, &c);
}

xoq_list_t *xoq_list_insert_sorted_with_data(xoq_list_t *list, void *data,
                                             xoq_compare_data_func cmp, void *user_data)
{
    if (cmp == NULL) {
        return list;
    }
    comparator c = {NULL, cmp, user_data};
    return insert_sorted(list, data, &c);
}

/* Merges two sorted lists, taking from b only when a's head is greater, and relinks prev. */
static xoq_list_t *merge(xoq_list_t *a, xoq_list_t *b, const comparator *c)
{
    xoq_list_t head = {0};
    xoq_list_t *tail = &head;
    while (a != NULL && b != NULL) {
        bool take_b = compare(c, a->data, b->data) > 0;
        /* Points at the variable a or b itself, so the advance below moves whichever list gave the
           node. */
        xoq_list_t **from = take_b ? &b : &a;
        tail->next = *from;
        (*from)->prev = tail;
        tail = *from;
        *from = (*from)->next;
    }
    /* The rest is already linked and sorted, so only its first node needs a new prev. */
    tail->next = a != NULL ? a : b;
    if (tail->next != NULL) {
        tail->next->prev = tail;
    }
    if (head.next != NULL) {
        head.next->prev = NULL;
    }
    return head.next;
}

static xoq_list_t *merge_sort(xoq_list_t *list, const comparator *c)
{
    if (list == NULL || list->next == NULL) {
        return list;
    }
    xoq_list_t *slow = list;
    /* fast starts one node ahead so slow stops at the end of the first half: two nodes split 1 and
       1, five split 3 and 2. Started level, two nodes would leave second NULL. */
    for (xoq_list_t *fast = list->next; fast != NULL && fast->next != NULL;
         fast = fast->next->next) {
        slow = slow->next;
    }
    xoq_list_t *second = slow->next;
    slow->next = NULL;
    second->prev = NULL;
    /* The earlier half goes in as a, which wins ties, so equal elements keep their order. */
    return merge(merge_sort(list, c), merge_sort(second, c), c);
}

xoq_list_t *xoq_list_sort(xoq_list_t *list, xoq_compare_func cmp)
{
    comparator c = {cmp, NULL, NULL};
    return cmp != NULL ? merge_sort(list, &c) : list;
}

xoq_list_t *xoq_list_sort_with_data(xoq_list_t *list, xoq_compare_data_func cmp, void *user_data)
{
    comparator c = {NULL, cmp, user_data};
    return cmp != NULL ? merge_sort(list, &c) : list;
}

xoq_list_t *xoq_list_reverse(xoq_list_t *list)
{
    xoq_list_t *last = NULL;
    while (list != NULL) {
        last = list;
        /* The old next is saved before the links are swapped. */
        list = last->next;
        last->next = last->prev;
        last->prev = list;
    }
    return last;
}

xoq_list_t *xoq_list_copy(const xoq_list_t *list)
{
    /* Without a copy function both lists share the same data pointers. */
    return xoq_list_copy_deep(list, NULL, NULL);
}

xoq_list_t *xoq_list_copy_deep(const xoq_list_t *list, xoq_copy_func copy, void *user_data)
{
    xoq_list_t *first = NULL;
    xoq_list_t *last = NULL;
    for (; list != NULL; list = list->next) {
        void *data = copy != NULL ? copy(list->data, user_data) : list->data;
        /* Appending after the kept last node keeps the copy linear in the list's length. */
        xoq_list_t *added = xoq_list_append(last, data);
        last = last != NULL ? last->next : added;
        if (first == NULL) {
            first = added;
        }
    }
    return first;
}
