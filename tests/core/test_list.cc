// The doubly linked list: building and inserting, removal and corruption reports, stable
// sorting against std::stable_sort, walking while freeing, copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "xoq_list.h"
#include "xoq_log.h"

namespace {

// Small integers stored in the data pointers.
void *p(intptr_t v)
{
    // The number itself is the pointer value, so these lists own no data and freeing the nodes is
    // enough.
    return reinterpret_cast<void *>(v);
}
intptr_t v(const void *p)
{
    return reinterpret_cast<intptr_t>(p);
}

// The data in order, after checking that every link agrees with its neighbour.
std::vector<intptr_t> contents(const xoq_list_t *list)
{
    std::vector<intptr_t> out;
    // The argument must be the head, because a middle node has a prev. Some callers drop the
    // returned values and run this only for its link checks.
    EXPECT_TRUE(list == nullptr || list->prev == nullptr) << "the first node has no prev";
    for (const xoq_list_t *n = list; n != nullptr; n = n->next) {
        if (n->next != nullptr) {
            EXPECT_EQ(n->next->prev, n);
        }
        out.push_back(v(n->data));
    }
    return out;
}

xoq_list_t *build(const std::vector<intptr_t> &values)
{
    xoq_list_t *list = nullptr;
    for (intptr_t v : values) {
        // The first append starts from null and returns the new head, so the result must be kept.
        // The caller owns the nodes.
        list = xoq_list_append(list, p(v));
    }
    return list;
}

using Ints = std::vector<intptr_t>;

TEST(List, InsertAtPositionsAndBeforeSiblings)
{
    // A negative position, the length itself and anything beyond it all append, while 0 makes the
    // new node the head.
    struct Case {
        int position;
        Ints result;
    };
    const Case cases[] = {{-1, {1, 2, 3, 9}}, {0, {9, 1, 2, 3}}, {1, {1, 9, 2, 3}},
                          {2, {1, 2, 9, 3}},  {3, {1, 2, 3, 9}}, {7, {1, 2, 3, 9}}};
    for (const Case &c : cases) {
        xoq_list_t *list = xoq_list_insert(build({1, 2, 3}), p(9), c.position);
        EXPECT_EQ(contents(list), c.result) << c.position;
        xoq_list_free(list);
    }
    xoq_list_t *one = xoq_list_insert(nullptr, p(5), 3);
    EXPECT_EQ(contents(one), Ints{5});
    xoq_list_free(one);

    xoq_list_t *list = build({1, 2, 3});
    // The head changes here, so the result has to be assigned back. The list grows to 0 1 2 3,
    // then 0 1 2 7 3, and the null sibling at last puts 8 at the end.
    list = xoq_list_insert_before(list, list, p(0));
    list = xoq_list_insert_before(list, xoq_list_last(list), p(7));
    list = xoq_list_insert_before(list, nullptr, p(8));
    EXPECT_EQ(contents(list), (Ints{0, 1, 2, 7, 3, 8}));
    xoq_list_free(list);
    xoq_list_t *empty = xoq_list_insert_before(nullptr, nullptr, p(4));
    EXPECT_EQ(contents(empty), Ints{4});
    xoq_list_free(empty);
}

TEST(List, PrependBeforeAMiddleNodeReturnsTheNewNode)
{
    xoq_list_t *list = build({1, 2, 3});
    // The result is the new node, not the head. Assigning it to list would lose the node holding
    // 1, which still comes before it.
    xoq_list_t *added = xoq_list_prepend(list->next, p(9));
    EXPECT_EQ(v(added->data), 9);
    EXPECT_EQ(added->prev, list);
    EXPECT_EQ(contents(list), (Ints{1, 9, 2, 3}));
    xoq_list_free(list);
}

TEST(List, RemovalVariants)
{
    // These lambdas capture nothing, so they convert to the plain function pointer held in the
    // table.
    auto remove_first_2 = [](xoq_list_t *l) { return xoq_list_remove(l, p(2)); };
    auto remove_all_2 = [](xoq_list_t *l) { return xoq_list_remove_all(l, p(2)); };
    auto delete_head = [](xoq_list_t *l) { return xoq_list_delete_link(l, l); };
    auto delete_tail = [](xoq_list_t *l) { return xoq_list_delete_link(l, xoq_list_last(l)); };
    auto remove_absent = [](xoq_list_t *l) { return xoq_list_remove(l, p(42)); };
    struct Op {
        const char *what;
        xoq_list_t *(*apply)(xoq_list_t *);
        Ints start;
        Ints result;
    };
    // Starting from 2 1 2 3 2, the single removal takes only the leading 2, while the other takes
    // all three. Removing the last node gives null, which contents() reads as an empty list.
    const Op ops[] = {
        {"remove first 2", remove_first_2, {2, 1, 2, 3, 2}, {1, 2, 3, 2}},
        {"remove all 2", remove_all_2, {2, 1, 2, 3, 2}, {1, 3}},
        {"remove all of all", remove_all_2, {2, 2}, {}},
        {"delete head", delete_head, {1, 2, 3}, {2, 3}},
        {"delete tail", delete_tail, {1, 2, 3}, {1, 2}},
        {"delete only", delete_head, {1}, {}},
        {"remove absent", remove_absent, {1, 2}, {1, 2}},
    };
    for (const Op &op : ops) {
        xoq_list_t *list = op.apply(build(op.start));
        EXPECT_EQ(contents(list), op.result) << op.what;
        xoq_list_free(list);
    }

    xoq_list_t *list = build({1, 2, 3});
    xoq_list_t *middle = list->next;
    // Unlinking does not free. The node comes back with both links cleared and stays the caller's,
    // so it is freed on its own below.
    list = xoq_list_remove_link(list, middle);
    EXPECT_EQ(contents(list), (Ints{1, 3}));
    EXPECT_EQ(middle->next, nullptr);
    EXPECT_EQ(middle->prev, nullptr);
    xoq_list_free_1(middle);
    xoq_list_free(list);
}

TEST(List, RemoveLinkReportsEachBadNeighbourAndLeavesIt)
{
    char *console_buf = nullptr;
    size_t console_len = 0;
    // The buffer pointer and length are brought up to date only when the stream is flushed or
    // closed, and the buffer may move as it grows.
    FILE *console = open_memstream(&console_buf, &console_len);
    xoq_log_set_console(console);
    ASSERT_EQ(xoq_log_init("test", nullptr, nullptr), 0);

    struct Case {
        bool bad_prev;
        bool bad_next;
    };
    for (const Case &c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        xoq_list_t *list = build({1, 2, 3});
        xoq_list_t *a = list, *b = list->next, *z = b->next;
        // A node on the stack that stands for a wrong neighbour. It must never reach a function
        // that frees nodes.
        xoq_list_t stray = {};
        if (c.bad_prev) {
            // Now b->prev->next is no longer b, which is the mismatch that removal has to notice.
            // The next branch does the same on the other side.
            a->next = &stray;
        }
        if (c.bad_next) {
            z->prev = &stray;
        }
        size_t before = console_len;
        list = xoq_list_remove_link(list, b);
        // The log is flushed into the stream first and the stream into the buffer second; in the
        // other order the newest messages could be missing from the text read below.
        ASSERT_EQ(xoq_log_flush(), 0);
        fflush(console);
        std::string logged(console_buf + before, console_len - before);
        size_t reports = 0;
        // Each search starts one character past the last hit, so the same message is not counted
        // twice.
        for (size_t at = 0; (at = logged.find("[xoq_list] corrupted double-linked list detected\n",
                                              at)) != std::string::npos;
             at++) {
            reports++;
        }
        EXPECT_EQ(reports, size_t(c.bad_prev) + size_t(c.bad_next));
        // The two sides are judged separately. With only the previous link bad, a->next keeps
        // pointing at stray while z->prev is still mended to a.
        EXPECT_EQ(a->next, c.bad_prev ? &stray : z) << "a bad neighbour is left alone";
        EXPECT_EQ(z->prev, c.bad_next ? &stray : a);
        EXPECT_EQ(b->next, nullptr);
        EXPECT_EQ(b->prev, nullptr);
        // The nodes are freed one by one, because a walk along the damaged links could reach
        // stray.
        free(a);
        free(b);
        free(z);
    }
    // The log lets go of the stream before it is closed, and the buffer is freed last because
    // closing the stream still updates it.
    xoq_log_deinit();
    xoq_log_set_console(nullptr);
    fclose(console);
    free(console_buf);
}

// Only the key takes part in comparisons. The id records the original position, so the order of
// equal keys can be seen.
struct Item {
    int key;
    int id;
};

int compareKeys(const void *a, const void *b)
{
    // The keys used here run from 0 to 6, so the subtraction cannot overflow.
    return static_cast<const Item *>(a)->key - static_cast<const Item *>(b)->key;
}

int compareKeysDescending(const void *a, const void *b, void *sign)
{
    // Negating 0 gives 0, so equal keys stay equal and the descending sort can be checked for
    // stability too.
    return *static_cast<int *>(sign) * compareKeys(a, b);
}

std::vector<int> ids(const xoq_list_t *list)
{
    std::vector<int> ids;
    for (; list != nullptr; list = list->next) {
        ids.push_back(static_cast<const Item *>(list->data)->id);
    }
    return ids;
}

TEST(List, SortIsStableLikeStdStableSort)
{
    std::mt19937 rng(7);
    // The lengths cover the empty list, a single node, odd counts and powers of two. With only
    // five keys, the longer lists are full of duplicates.
    for (int length : {0, 1, 2, 3, 5, 8, 17, 64, 301}) {
        std::vector<Item> items;
        for (int i = 0; i < length; i++) {
            items.push_back({int(rng() % 5), i});
        }
        xoq_list_t *list = nullptr;
        // The list stores the addresses of the items, so the vector must be complete by now: a
        // later push_back could move them.
        for (Item &item : items) {
            list = xoq_list_append(list, &item);
        }

        std::vector<Item> expected = items;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Item &a, const Item &b) { return a.key < b.key; });
        list = xoq_list_sort(list, compareKeys);
        // The ids below are read along next only, so this call is what checks that sorting also
        // repaired the prev links.
        contents(list);
        std::vector<int> want;
        for (const Item &item : expected) {
            want.push_back(item.id);
        }
        EXPECT_EQ(ids(list), want) << length;

        int minus = -1;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Item &a, const Item &b) { return a.key > b.key; });
        // The sign reaches the comparison through the extra pointer. The list and the expected
        // vector both start from the ascending order, so they must agree on equal keys as well.
        list = xoq_list_sort_with_data(list, compareKeysDescending, &minus);
        want.clear();
        for (const Item &item : expected) {
            want.push_back(item.id);
        }
        EXPECT_EQ(ids(list), want) << length << " descending";
        xoq_list_free(list);
    }
}

TEST(List, InsertSortedGoesBeforeItsEquals)
{
    std::mt19937 rng(11);
    std::vector<Item> items;
    for (int i = 0; i < 200; i++) {
        items.push_back({int(rng() % 7), i});
    }
    xoq_list_t *list = nullptr;
    std::vector<Item> model;
    for (Item &item : items) {
        list = xoq_list_insert_sorted(list, &item, compareKeys);
        // lower_bound gives the first place whose key is not smaller, which is ahead of any
        // equals. Two items with key 3 and ids 0 and 1 therefore end up as 1, 0.
        auto at = std::lower_bound(model.begin(), model.end(), item,
                                   [](const Item &a, const Item &b) { return a.key < b.key; });
        model.insert(at, item);
    }
    std::vector<int> want;
    for (const Item &item : model) {
        want.push_back(item.id);
    }
    contents(list);
    EXPECT_EQ(ids(list), want);
    // Without a comparison nothing is added; the length of 200 below confirms it.
    EXPECT_EQ(xoq_list_insert_sorted(list, &items[0], nullptr), list) << "no compare, no change";
    EXPECT_EQ(xoq_list_length(list), 200u);
    xoq_list_free(list);
}

// The head travels with the walk because removing the first node changes it.
struct Walk {
    xoq_list_t *list;
    std::vector<intptr_t> seen;
};

void removeWhileWalking(void *data, void *ctx)
{
    Walk *w = static_cast<Walk *>(ctx);
    w->seen.push_back(v(data));
    // Removal goes by data value, so the values must differ for this to hit the current node. That
    // node is freed here, and the walk must have read its next pointer before the call. At value 1
    // the list becomes 2 3 4, and after value 4 it is null.
    w->list = xoq_list_remove(w->list, data);
}

TEST(List, ForeachMayFreeTheCurrentNode)
{
    Walk w{build({1, 2, 3, 4}), {}};
    xoq_list_foreach(w.list, removeWhileWalking, &w);
    EXPECT_EQ(w.seen, (Ints{1, 2, 3, 4}));
    EXPECT_EQ(w.list, nullptr);
}

void *copyText(const void *src, void *suffix)
{
    std::string s = static_cast<const char *>(src);
    s += static_cast<const char *>(suffix);
    // strdup allocates with malloc, which matches the free passed to xoq_list_free_full.
    return strdup(s.c_str());
}

int compareText(const void *a, const void *b)
{
    return strcmp(static_cast<const char *>(a), static_cast<const char *>(b));
}

TEST(List, CopiesReverseAndLookups)
{
    xoq_list_t *list = build({10, 20, 30, 20});
    // The copy has nodes of its own, so reversing and freeing it leaves the original list whole
    // for the checks that follow.
    xoq_list_t *copy = xoq_list_copy(list);
    EXPECT_EQ(contents(copy), contents(list));
    EXPECT_NE(copy, list);
    copy = xoq_list_reverse(copy);
    EXPECT_EQ(contents(copy), (Ints{20, 30, 20, 10}));
    xoq_list_free(copy);

    EXPECT_EQ(xoq_list_length(list), 4u);
    EXPECT_EQ(xoq_list_length(nullptr), 0u);
    EXPECT_EQ(v(xoq_list_nth_data(list, 2)), 30);
    // Positions count from 0, so 4 is one past the end. Null is also what a node with null data
    // would give.
    EXPECT_EQ(xoq_list_nth_data(list, 4), nullptr);
    EXPECT_EQ(xoq_list_nth(list, 4), nullptr);
    xoq_list_t *last = xoq_list_last(list);
    // The last node is at position 3: three steps back reach the head, and a fourth runs off the
    // list.
    EXPECT_EQ(xoq_list_nth_prev(last, 3), list);
    EXPECT_EQ(xoq_list_nth_prev(last, 4), nullptr);
    EXPECT_EQ(xoq_list_first(last), list);
    EXPECT_EQ(xoq_list_first(nullptr), nullptr);
    EXPECT_EQ(xoq_list_last(nullptr), nullptr);
    // The value 20 is stored at positions 1 and 3, and the lookups return the first.
    EXPECT_EQ(xoq_list_find(list, p(20)), list->next);
    EXPECT_EQ(xoq_list_find(list, p(99)), nullptr);
    EXPECT_EQ(xoq_list_index(list, p(20)), 1);
    EXPECT_EQ(xoq_list_index(list, p(99)), -1);
    EXPECT_EQ(xoq_list_position(list, last), 3);
    xoq_list_t stray = {};
    // Position goes by the node itself, not its data, so a node outside the list gives -1.
    EXPECT_EQ(xoq_list_position(list, &stray), -1);
    EXPECT_EQ(xoq_list_reverse(nullptr), nullptr);

    // The second list's nodes become part of the first, so a single free covers both.
    list = xoq_list_concat(list, build({40}));
    EXPECT_EQ(contents(list), (Ints{10, 20, 30, 20, 40}));
    EXPECT_EQ(xoq_list_concat(list, nullptr), list);
    xoq_list_free(list);
    xoq_list_t *only = build({1});
    EXPECT_EQ(xoq_list_concat(nullptr, only), only);
    xoq_list_free(only);

    char a[] = "a", b[] = "b";
    xoq_list_t *texts = xoq_list_append(xoq_list_append(nullptr, a), b);
    char suffix[] = "!";
    xoq_list_t *deep = xoq_list_copy_deep(texts, copyText, suffix);
    EXPECT_STREQ(static_cast<char *>(deep->data), "a!");
    EXPECT_STREQ(static_cast<char *>(deep->next->data), "b!");
    EXPECT_EQ(xoq_list_find_custom(deep, "b!", compareText), deep->next);
    EXPECT_EQ(xoq_list_find_custom(deep, "c!", compareText), nullptr);
    // Without a comparison the first node is returned, even though no node holds this text.
    EXPECT_EQ(xoq_list_find_custom(deep, "c!", nullptr), deep);
    // The deep copy owns its strings, so data and nodes are both freed. The source list points at
    // arrays on the stack, so only its nodes may be.
    xoq_list_free_full(deep, free);
    xoq_list_free(texts);

    // The raw node is freed without reading its fields; only the zeroed kind is checked for null
    // ones.
    xoq_list_t *raw = xoq_list_alloc_raw();
    xoq_list_free_1(raw);
    xoq_list_t *zeroed = xoq_list_alloc();
    EXPECT_EQ(zeroed->data, nullptr);
    EXPECT_EQ(zeroed->next, nullptr);
    EXPECT_EQ(zeroed->prev, nullptr);
    xoq_list_free_1(zeroed);
}

} // namespace
