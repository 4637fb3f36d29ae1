// The text-keyed tree against std::map as the reference: insertion orders, replacement,
// removal of leaves, one-child and two-child nodes. Values are heap texts the tree owns, so
// AddressSanitizer reports a value freed too early, twice or never.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "xoq_tree.h"

namespace {

// The tree releases its values, so each insert needs a heap copy of its own. The "v:" prefix keeps
// a value from being mistaken for its key.
char *heapValue(const std::string &key)
{
    return strdup(("v:" + key).c_str());
}

std::vector<std::string> treeValues(const xoq_tree_node_t *root)
{
    std::vector<std::string> out;
    xoq_list_t *list = xoq_tree_values(root);
    for (xoq_list_t *n = list; n != nullptr; n = n->next) {
        out.emplace_back(static_cast<char *>(n->data));
    }
    // This frees the list nodes only. The values still belong to the tree, and expectSame reads
    // them again afterwards through the minimum and maximum.
    xoq_list_free(list);
    return out;
}

// Checks the tree against the model: every key found with its value, order, count, min, max.
void expectSame(const xoq_tree_node_t *root, const std::map<std::string, std::string> &model)
{
    std::vector<std::string> ordered;
    // std::map iterates in key order, so the collected values are the sequence that an in-order
    // walk of the tree must give.
    for (const auto &[key, value] : model) {
        const char *found = static_cast<const char *>(xoq_tree_find(root, key.c_str()));
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(found, value);
        ordered.push_back(value);
    }
    EXPECT_EQ(treeValues(root), ordered);
    EXPECT_EQ(xoq_tree_count(root), model.size());
    if (model.empty()) {
        EXPECT_EQ(xoq_tree_min_value(root), nullptr);
        EXPECT_EQ(xoq_tree_max_value(root), nullptr);
    } else {
        EXPECT_EQ(static_cast<char *>(xoq_tree_min_value(root)), model.begin()->second);
        EXPECT_EQ(static_cast<char *>(xoq_tree_max_value(root)), model.rbegin()->second);
    }
}

// Keys with stable addresses: the tree keeps the pointers.
std::vector<std::string> randomKeys(int n, unsigned seed)
{
    std::vector<std::string> keys;
    for (int i = 0; i < n; i++) {
        // 7919 shares no factor with 1000, so the numbers differ for up to 1000 keys: 0, 919, 838
        // and so on. Duplicates would turn inserts into replacements.
        keys.push_back("key" + std::to_string(i * 7919 % 1000));
    }
    // The fixed seed repeats the same order on each run, so a failure can be reproduced.
    std::shuffle(keys.begin(), keys.end(), std::mt19937(seed));
    return keys;
}

TEST(Tree, InsertFindAndOrderMatchAMap)
{
    const std::vector<std::string> sorted = {"a", "b", "c", "d", "e", "f"};
    std::vector<std::vector<std::string>> orders = {sorted,
                                                    {sorted.rbegin(), sorted.rend()},
                                                    {"d", "b", "f", "a", "c", "e"},
                                                    randomKeys(300, 3)};
    for (const auto &keys : orders) {
        xoq_tree_node_t *root = nullptr;
        std::map<std::string, std::string> model;
        for (const std::string &key : keys) {
            // The returned root must be kept: the first insert starts from null, and the new tree
            // is reachable only through the result.
            root = xoq_tree_insert(root, key.c_str(), heapValue(key));
            model[key] = "v:" + key;
        }
        expectSame(root, model);
        EXPECT_EQ(xoq_tree_find(root, "absent"), nullptr);
        EXPECT_EQ(xoq_tree_free(root), nullptr);
    }
    expectSame(nullptr, {});
    EXPECT_EQ(xoq_tree_values(nullptr), nullptr);
}

TEST(Tree, EqualKeyReplacesValueAndKey)
{
    // Two strings with equal text at different addresses, so that the test can tell which key
    // pointer the node holds.
    std::string first = "name", second = "name";
    xoq_tree_node_t *root = xoq_tree_insert(nullptr, "m", heapValue("m"));
    root = xoq_tree_insert(root, first.c_str(), strdup("old"));
    root = xoq_tree_insert(root, second.c_str(), strdup("new"));
    EXPECT_STREQ(static_cast<char *>(xoq_tree_find(root, "name")), "new");
    EXPECT_EQ(xoq_tree_count(root), 2u);
    // This compares addresses, not text. "name" sorts after "m" and so sits to the right of the
    // root.
    EXPECT_EQ(root->right->key, second.c_str()) << "the node refers to the newest key";
    void *same = xoq_tree_find(root, "name");
    // Inserting the value that is already stored must not release it as the replaced one, or the
    // next check would read freed memory.
    root = xoq_tree_insert(root, second.c_str(), same);
    EXPECT_STREQ(static_cast<char *>(xoq_tree_find(root, "name")), "new");
    xoq_tree_free(root);
}

TEST(Tree, RemovalKeepsEveryOtherKey)
{
    // "d" is the root with two children; "b" has two children; "f" one; "g" is a leaf.
    const std::vector<std::string> keys = {"d", "b", "f", "a", "c", "g", "e0", "e"};
    // Each victim gets a freshly built tree, so the removals don't influence each other. "absent"
    // checks that removing an unknown key changes nothing.
    for (const char *victim : {"d", "b", "f", "g", "a", "e0", "absent"}) {
        SCOPED_TRACE(victim);
        xoq_tree_node_t *root = nullptr;
        std::map<std::string, std::string> model;
        for (const std::string &key : keys) {
            root = xoq_tree_insert(root, key.c_str(), heapValue(key));
            model[key] = "v:" + key;
        }
        root = xoq_tree_remove(root, victim);
        model.erase(victim);
        expectSame(root, model);
        xoq_tree_free(root);
    }
}

TEST(Tree, RandomRemovalsAgainstAMap)
{
    std::vector<std::string> keys = randomKeys(400, 5);
    xoq_tree_node_t *root = nullptr;
    std::map<std::string, std::string> model;
    for (const std::string &key : keys) {
        root = xoq_tree_insert(root, key.c_str(), heapValue(key));
        model[key] = "v:" + key;
    }
    std::mt19937 rng(9);
    for (int round = 0; round < 300; round++) {
        // Keys are drawn with repetition, so a key may come up again after its removal; tree and
        // map must then both stay as they are.
        const std::string &key = keys[rng() % keys.size()];
        root = xoq_tree_remove(root, key.c_str());
        model.erase(key);
    }
    expectSame(root, model);
    // Removing the root over and over makes the tree join its subtrees until none is left, and
    // each removal must release its value. Passing root->key is fine although the node goes away,
    // since the text belongs to keys.
    while (root != nullptr) {
        root = xoq_tree_remove(root, root->key);
    }
    EXPECT_EQ(xoq_tree_count(root), 0u);
}

} // namespace
