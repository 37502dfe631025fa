/*
 * Tests the collection helpers that read, fill and build dictionaries and sets, along with
 * conversions to lists and queues. What sets the helpers apart is their treatment of repeated
 * keys: some replace the value, some keep the first, and others throw. Many checks compare the
 * entries as an ordered list, because a dictionary here enumerates in the order in which its keys
 * were first added.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <memory>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "engine/lang/dictionary.h"
#include "engine/lang/hash_set.h"
#include "utility/collections/array_utils.h"
#include "utility/collections/linq_replacement.h"
#include "utility/collections/probe_sequence.h"

namespace ArrayUtilsDictionariesTests {

using Corvel::Utils::ArrayUtils;
using Corvel::Utils::LinqReplacement;
using Ints = std::vector<int32_t>;
using Strings = std::vector<std::string>;
using Pair = std::pair<std::string, int32_t>;

// Copies the entries in enumeration order, so that comparing the result checks the order as well
// as the contents.
template <typename K, typename V>
std::vector<std::pair<K, V>> Entries(const Engine::Dictionary<K, V>& dictionary) {
    std::vector<std::pair<K, V>> entries;
    for (const auto& [key, value] : dictionary) entries.emplace_back(key, value);
    return entries;
}

TEST(ArrayUtils, AddOrSetReplacesInPlace) {
    Engine::Dictionary<std::string, int32_t> map;
    ArrayUtils::AddOrSet(map, "a", 1);
    ArrayUtils::AddOrSet(map, "b", 2);
    ArrayUtils::AddOrSet(map, "a", 3);
    // The second value for a replaces the first but keeps its place ahead of b.
    EXPECT_EQ(Entries(map), (std::vector<Pair>{{"a", 3}, {"b", 2}}));

    Engine::Dictionary<std::shared_ptr<int>, int32_t> byObject;
    // A shared pointer as the key type allows a null key, which is refused for writing and reading
    // alike.
    EXPECT_THROW(ArrayUtils::AddOrSet(byObject, nullptr, 1), Engine::ArgumentNullException);
    EXPECT_THROW(ArrayUtils::GetValue(byObject, nullptr, 0), Engine::ArgumentNullException);
}

TEST(ArrayUtils, GetValueNeverAdds) {
    // The map is const, so the call compiles only if GetValue can work without changing it.
    const Engine::Dictionary<std::string, int32_t> map{{"a", 1}};
    EXPECT_EQ(ArrayUtils::GetValue(map, "a", 9), 1);
    EXPECT_EQ(ArrayUtils::GetValue(map, "x", 9), 9);
    EXPECT_EQ(map.Count(), 1);
}

TEST(ArrayUtils, GetOrSetAndGetValueOrCreate) {
    Engine::Dictionary<std::string, int32_t> map{{"a", 1}};
    // The stored 1 wins over the offered 5; the offered value is used only for the missing key b.
    EXPECT_EQ(ArrayUtils::GetOrSet(map, "a", 5), 1);
    EXPECT_EQ(ArrayUtils::GetOrSet(map, "b", 5), 5);
    EXPECT_EQ(Entries(map), (std::vector<Pair>{{"a", 1}, {"b", 5}}));

    // A stored list is handed back by reference, so it can be filled in place.
    Engine::Dictionary<int32_t, std::vector<int32_t>> lists;
    // Key 7 is missing, so an empty list is stored and 1 goes into it. The next call finds that
    // list and adds 2, which would be lost if either call returned a copy.
    ArrayUtils::GetValueOrCreate(lists, 7).push_back(1);
    ArrayUtils::GetOrNew(lists, 7).push_back(2);
    EXPECT_EQ(lists.Count(), 1);
    EXPECT_EQ(lists.At(7), (Ints{1, 2}));

    // A shared object type gets a new object, and the second call returns that one.
    Engine::Dictionary<int32_t, std::shared_ptr<std::string>> objects;
    auto first = ArrayUtils::GetValueOrCreate(objects, 1);
    ASSERT_NE(first, nullptr);
    // Shared pointers compare by address, so this proves that it is the same object and not an
    // equal one.
    EXPECT_EQ(ArrayUtils::GetValueOrCreate(objects, 1), first);

    int creates = 0;
    // The comma expression counts the call and then returns the key's length, so creates shows
    // whether the second lookup ran the factory again.
    const auto create = [&creates](const std::string& key) { return ++creates, int32_t(key.size()); };
    Engine::Dictionary<std::string, int32_t> sizes;
    EXPECT_EQ(ArrayUtils::GetValueOrCreate(sizes, "abc", create), 3);
    EXPECT_EQ(ArrayUtils::GetValueOrCreate(sizes, "abc", create), 3);
    EXPECT_EQ(creates, 1);
}

TEST(ArrayUtils, SetItemsOfADictionaryUsesPlainAdding) {
    Engine::Dictionary<std::string, Pair> map;
    // Fills the map with z first, to show that the next call clears it even though that call ends
    // in an exception.
    ArrayUtils::SetItems(map, std::vector<Pair>{{"z", 0}}, [](const Pair& p) { return p.first; });
    const std::vector<Pair> items{{"a", 1}, {"b", 2}, {"a", 3}};
    // The third item repeats the key a and throws. By then z has been removed and a and b added,
    // and the map is left in that state.
    EXPECT_THROW(ArrayUtils::SetItems(map, items, [](const Pair& p) { return p.first; }), Engine::ArgumentException);
    ASSERT_EQ(map.Count(), 2);
    EXPECT_TRUE(map.ContainsKey("a") && map.ContainsKey("b"));

    std::vector<std::string> calls;
    Engine::Dictionary<std::string, int32_t> values;
    ArrayUtils::SetItems(
        values, std::vector<Pair>{{"a", 1}, {"b", 2}},
        [&](const Pair& p) { return calls.push_back("key " + p.first), p.first; },
        [&](const Pair& p) { return calls.push_back("value " + p.first), p.second; });
    EXPECT_EQ(Entries(values), (std::vector<Pair>{{"a", 1}, {"b", 2}}));
    // Key and value are selected item by item; the keys are not all gathered first.
    EXPECT_EQ(calls, (Strings{"key a", "value a", "key b", "value b"}));
}

TEST(ArrayUtils, SetItemsOfAHashSetCollapsesRepeats) {
    // The 9 must be gone after the refill, since SetItems replaces the contents and does not merge
    // into them.
    Engine::HashSet<int32_t> set{9};
    ArrayUtils::SetItems(set, Ints{1, 1, 2});
    EXPECT_EQ(set.Count(), 2);
    EXPECT_TRUE(set.Contains(1) && set.Contains(2) && !set.Contains(9));
    // Refilled from itself, it keeps its items.
    ArrayUtils::SetItems(set, set);
    EXPECT_EQ(set.Count(), 2);
}

TEST(ArrayUtils, ToUniqueDictionaryKeepsTheLastItemPerKey) {
    const std::vector<Pair> pairs{{"a", 1}, {"b", 2}, {"a", 3}};
    // Items with the key a come first and third: the later one provides the value, where
    // LinqReplacement::ToDictionary would throw for the repeat.
    const auto byLetter = ArrayUtils::ToUniqueDictionary(pairs, [](const Pair& p) { return p.first; });
    ASSERT_EQ(byLetter.Count(), 2);
    EXPECT_EQ(byLetter.At("a"), (Pair{"a", 3}));
    EXPECT_EQ(byLetter.At("b"), (Pair{"b", 2}));

    int values = 0;
    const auto numbers = ArrayUtils::ToUniqueDictionary(
        pairs, [](const Pair& p) { return p.first; }, [&values](const Pair& p) { return ++values, p.second; });
    // Although its value comes from the third item, a still stands first, where its key first
    // appeared.
    EXPECT_EQ(Entries(numbers), (std::vector<Pair>{{"a", 3}, {"b", 2}}));
    EXPECT_EQ(values, 3);  // both selectors run for every item
}

TEST(ArrayUtils, ToGroupDictionaryInFirstAppearanceOrder) {
    // 1 opens the group odd and 2 opens even, so the groups come in that order, each with its
    // items in source order.
    const auto groups = ArrayUtils::ToGroupDictionary(
        Ints{1, 2, 3, 4, 5}, [](int32_t v) { return v % 2 == 1 ? std::string("odd") : std::string("even"); });
    const auto entries = Entries(groups);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (std::pair<std::string, Ints>{"odd", {1, 3, 5}}));
    EXPECT_EQ(entries[1], (std::pair<std::string, Ints>{"even", {2, 4}}));
}

TEST(ArrayUtils, ConversionsToSetsListsAndQueues) {
    const auto set = ArrayUtils::ToHashSet(Ints{1, 1, 2});
    EXPECT_EQ(set.Count(), 2);
    const auto linked = ArrayUtils::ToLinkedList(Strings{"a", "b"});
    EXPECT_EQ(linked, (std::list<std::string>{"a", "b"}));
    auto queue = ArrayUtils::ToQueue(Strings{"a", "b", "c"});
    // The first item of the source is the first to leave the queue.
    EXPECT_EQ(queue.front(), "a");
    EXPECT_EQ(queue.size(), 3u);
    // A default-constructed Enumerable counts as a missing sequence, not an empty one, so each
    // conversion throws instead of returning an empty collection.
    EXPECT_THROW(ArrayUtils::ToLinkedList(Engine::Enumerable<int32_t>()), Engine::ArgumentNullException);
    EXPECT_THROW(ArrayUtils::ToHashSet(Engine::Enumerable<int32_t>()), Engine::ArgumentNullException);
    EXPECT_THROW(ArrayUtils::ToQueue(Engine::Enumerable<int32_t>()), Engine::ArgumentNullException);
}

TEST(LinqReplacement, ToDictionaryRefusesRepeatedAndMissingKeys) {
    EXPECT_THROW(LinqReplacement::ToDictionary(Strings{"a", "b", "a"}, [](const std::string& s) { return s; }),
                 Engine::ArgumentException);
    const auto sizes = LinqReplacement::ToDictionary(
        Strings{"a", "bb"}, [](const std::string& s) { return s; }, [](const std::string& s) { return s.size(); });
    EXPECT_EQ(sizes.At("bb"), 2u);
    // The selector returns a null pointer as the key, which is refused with a different exception
    // from the one for a repeated key.
    EXPECT_THROW(LinqReplacement::ToDictionary(Ints{1}, [](int32_t) { return std::shared_ptr<int>(); }),
                 Engine::ArgumentNullException);
    // A dictionary is itself a sequence, of its entries in order.
    EXPECT_EQ(LinqReplacement::Count(sizes), 2);
    EXPECT_EQ(LinqReplacement::First(sizes).first, "a");
}

}  // namespace ArrayUtilsDictionariesTests
