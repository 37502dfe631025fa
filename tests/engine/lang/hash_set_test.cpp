/*
 * Checks Engine::HashSet for membership and, above all, for the order in which it enumerates,
 * which the tests treat as fixed behaviour. Removing an item frees its slot, and later additions
 * fill freed slots, the last freed first, before the set grows at its end. Changing the set while
 * it is being enumerated must raise.
 */
#include "engine/lang/hash_set.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace HashSetTests {

using Engine::HashSet;

// Copies the items in enumeration order, so a comparison checks order as well as content.
template <typename T>
std::vector<T> ItemsOf(const HashSet<T>& set) {
    return std::vector<T>(set.begin(), set.end());
}

using Ints = std::vector<int>;

TEST(HashSet, AddContainsRemove) {
    HashSet<std::string> set;
    EXPECT_TRUE(set.Add("a"));
    EXPECT_FALSE(set.Add("a"));
    EXPECT_TRUE(set.Add(std::string("b")));
    EXPECT_TRUE(set.Contains("a"));
    EXPECT_TRUE(set.Contains(std::string_view("b")));
    EXPECT_FALSE(set.Contains("c"));
    EXPECT_TRUE(set.Remove(std::string_view("a")));
    EXPECT_FALSE(set.Remove("a"));
    EXPECT_EQ(set.Count(), 1);
    set.Clear();
    EXPECT_EQ(set.Count(), 0);
}

TEST(HashSet, OrderFollowsTheSlotRules) {
    HashSet<int> set{1, 2, 3, 4};
    // Removing 2 and then 4 frees the second and fourth slots in that order. So 5 goes to the
    // fourth, 6 to the second, and 7 finds no free slot and goes to the end.
    set.Remove(2);
    set.Remove(4);
    set.Add(5);  // 4's place
    set.Add(6);  // 2's place
    set.Add(7);
    EXPECT_EQ(ItemsOf(set), (Ints{1, 6, 3, 5, 7}));
    set.Clear();
    set.Add(9);
    EXPECT_EQ(ItemsOf(set), (Ints{9}));
}

// Unlike Dictionary, a set that removals leave empty takes new items in insertion order.
TEST(HashSet, EmptiedByRemovalsStartsTheOrderAfresh) {
    using Empty = void (*)(HashSet<int>&);
    const Empty ways[] = {
        [](HashSet<int>& set) {
            for (int item : {1, 3, 2}) set.Remove(item);
        },
        [](HashSet<int>& set) {
            set.ExceptWith(Ints{3, 1, 2});
        },
        [](HashSet<int>& set) { set.IntersectWith(Ints{7}); },
    };
    for (const Empty empty : ways) {
        HashSet<int> set{1, 2, 3};
        // Leaves a free slot before the set is emptied. If the freed slots were still reused after
        // the first way, 4, 5 and 6 would enumerate as 5, 6, 4.
        set.Remove(2);
        empty(set);
        EXPECT_EQ(set.Count(), 0);
        for (int item : {4, 5, 6}) set.Add(item);
        EXPECT_EQ(ItemsOf(set), (Ints{4, 5, 6}));
    }
}

TEST(HashSet, SetOperationsKeepEntryOrder) {
    HashSet<int> set{1, 2, 3, 4, 5};
    set.IntersectWith(Ints{5, 4, 2, 9});  // removes 1 then 3
    EXPECT_EQ(ItemsOf(set), (Ints{2, 4, 5}));
    set.UnionWith(Ints{7, 2, 8});  // 7 takes 3's place, 8 takes 1's
    EXPECT_EQ(ItemsOf(set), (Ints{8, 2, 7, 4, 5}));
    // Frees 4's slot and then 8's; 100 is not in the set and is passed over.
    set.ExceptWith(Ints{4, 8, 100});
    EXPECT_EQ(ItemsOf(set), (Ints{2, 7, 5}));
    set.Add(11);  // 8's place, freed last
    EXPECT_EQ(ItemsOf(set), (Ints{11, 2, 7, 5}));

    HashSet<int> other{2, 5};
    set.IntersectWith(other);
    EXPECT_EQ(ItemsOf(set), (Ints{2, 5}));
    // With itself as the argument the set is both read and changed, so these calls must not trip
    // over their own enumeration.
    set.UnionWith(set);
    set.IntersectWith(set);
    EXPECT_EQ(ItemsOf(set), (Ints{2, 5}));
    set.ExceptWith(set);
    EXPECT_EQ(set.Count(), 0);
}

TEST(HashSet, ChangesDuringEnumerationRaise) {
    HashSet<int> set{1, 2, 3};
    // Removing the very item being visited is still a change, so the loop has to raise and not go
    // on.
    EXPECT_THROW(
        {
            for (int item : set) set.Remove(item);
        },
        Engine::InvalidOperationException);
    HashSet<int> same{1, 2, 3};
    int seen = 0;
    for (int item : same) {
        same.Add(item);  // already present: no change
        ++seen;
    }
    EXPECT_EQ(seen, 3);
}

}  // namespace HashSetTests
