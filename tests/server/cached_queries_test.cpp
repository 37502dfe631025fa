/*
 * Drives the query cache through its keyed and no-key forms and through the list filters built on
 * top of it. Counters captured by the callbacks show whether an answer was worked out again or
 * taken from the cache, so the tests check call counts as well as results. Each test has a cache
 * of its own, and its steps depend on one another: later expectations rely on what earlier queries
 * stored, until Clear empties the cache.
 */
#include "server/cached_queries.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/extra/cached_queries_utils.h"
#include "engine/lang/hash.h"

namespace CachedQueriesTests {

using Corvel::Brolt::CachedQueries;
using Corvel::Brolt::CachedQueriesUtils;

int32_t Twice(const int32_t& value) { return value * 2; }
int32_t Thrice(const int32_t& value) { return value * 3; }

TEST(CachedQueriesTest, AnswersAreKeptPerFunctionAndKeyUntilCleared) {
    CachedQueries cache;
    int32_t calls = 0;
    auto counted = [&calls](const std::string& key) {
        ++calls;
        return key + "!";
    };
    EXPECT_EQ(cache.Query(std::string("a"), counted), "a!");
    EXPECT_EQ(cache.Query(std::string("a"), counted), "a!");
    EXPECT_EQ(cache.Query(std::string("b"), counted), "b!");
    // Three queries but two different keys: the second "a" was answered without running the
    // callback.
    EXPECT_EQ(calls, 2);
    // Two plain functions of one signature are two queries.
    EXPECT_EQ(cache.Query(int32_t{5}, &Twice), 10);
    // Key 5 and the signature are the same as for Twice, so a cache that told functions apart by
    // type alone would answer 10 here.
    EXPECT_EQ(cache.Query(int32_t{5}, &Thrice), 15);
    EXPECT_EQ(cache.Query(int32_t{5}, &Twice), 10);
    // The no-key form.
    int32_t statics = 0;
    auto whole = [&statics] { return ++statics; };
    EXPECT_EQ(cache.Query(whole), 1);
    // A second run would have returned 2.
    EXPECT_EQ(cache.Query(whole), 1);
    // A stored none is an answer.
    int32_t nulls = 0;
    auto none = [&nulls](const int32_t&) {
        ++nulls;
        return std::shared_ptr<int32_t>();
    };
    EXPECT_EQ(cache.Query(int32_t{1}, none), nullptr);
    EXPECT_EQ(cache.Query(int32_t{1}, none), nullptr);
    EXPECT_EQ(nulls, 1);

    cache.Clear();
    EXPECT_EQ(cache.Query(std::string("a"), counted), "a!");
    EXPECT_EQ(calls, 3);
}

TEST(CachedQueriesTest, KeysWhoseHashesCollideKeepTheirOwnAnswers) {
    // Two different texts with one 32-bit hash: found by search over two-letter texts.
    std::string first;
    std::string second;
    std::unordered_map<int32_t, std::string> seen;
    for (char a = ' '; a <= '~' && second.empty(); ++a) {
        for (char b = ' '; b <= '~' && second.empty(); ++b) {
            for (char c = ' '; c <= '~'; ++c) {
                const std::string text{a, b, c};
                // try_emplace leaves an existing entry alone, so on a repeated hash `it` still
                // holds the earlier text, which differs from `text`.
                auto [it, added] = seen.try_emplace(Engine::GetHashCode(text), text);
                if (!added) {
                    first = it->second;
                    second = text;
                    // Leaves the innermost loop only; the two outer loops end because `second` is
                    // no longer empty.
                    break;
                }
            }
        }
    }
    if (second.empty()) GTEST_SKIP() << "no colliding pair among short texts";
    ASSERT_EQ(Engine::GetHashCode(first), Engine::GetHashCode(second));
    CachedQueries cache;
    auto echo = [](const std::string& key) { return key; };
    EXPECT_EQ(cache.Query(first, echo), first);
    EXPECT_EQ(cache.Query(second, echo), second);
}

struct Item {
    std::string name;
    int32_t group;
    bool operator==(const Item&) const = default;
};

TEST(CachedQueriesTest, FiltersAreMemoisedByValueAndFilterNotByList) {
    CachedQueries cache;
    const std::vector<Item> list{{"a", 1}, {"b", 2}, {"c", 1}};
    int32_t reads = 0;
    auto group = [&reads](const Item& item) {
        ++reads;
        return item.group;
    };
    EXPECT_EQ(CachedQueriesUtils::FilterItem(cache, list, 1, group).name, "a");
    const std::vector<Item> ones = CachedQueriesUtils::FilterItems(cache, list, 1, group);
    ASSERT_EQ(ones.size(), 2u);
    EXPECT_EQ(ones[1].name, "c");
    // A value that matches nothing caches the none answer.
    EXPECT_EQ(CachedQueriesUtils::FilterItem(cache, list, 7, group).name, "");
    // Taken after the first search for 7, which had to read the items; the repeat must add no
    // reads.
    const int32_t afterFirst = reads;
    EXPECT_EQ(CachedQueriesUtils::FilterItem(cache, list, 7, group).name, "");
    EXPECT_EQ(reads, afterFirst);
    // A second list through the same cache gets the first list's answer.
    const std::vector<Item> other{{"z", 1}};
    EXPECT_EQ(CachedQueriesUtils::FilterItem(cache, other, 1, group).name, "a");
    cache.Clear();
    EXPECT_EQ(CachedQueriesUtils::FilterItem(cache, other, 1, group).name, "z");
}

}  // namespace CachedQueriesTests
