/*
 * Checks how ArrayUtils reads from lists: wrapping an index, picking by percent, falling back to a
 * default, walking with a predicate and comparing two sequences. Tables of cases cover the index
 * arithmetic. For the walks, predicates and an equality test that record their own calls show how
 * far a walk went, in which direction, and when it read the list's size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "utility/collections/array_utils.h"

namespace ArrayUtilsReadingTests {

using Corvel::Utils::ArrayUtils;
using Ints = std::vector<int32_t>;
using Strings = std::vector<std::string>;

TEST(ArrayUtils, NormalizeIndexWrapsOneStepAroundTheEnds) {
    struct Case {
        int32_t count;
        int32_t index;
        int32_t expected;
    };
    // An index below 0 becomes the last position and one at or past the count becomes 0, with no
    // modulo: for five items -7 gives 4, not 3, and 12 gives 0, not 2. With an empty list the
    // result, -1 or 0, is not a readable position.
    const Case cases[] = {
        {5, -1, 4}, {5, -7, 4}, {5, 0, 0},   {5, 3, 3}, {5, 4, 4},
        {5, 5, 0},  {5, 12, 0}, {0, -1, -1}, {0, 0, 0}, {1, std::numeric_limits<int32_t>::min(), 0},
    };
    for (const Case& c : cases) {
        const Ints list(static_cast<size_t>(c.count));
        EXPECT_EQ(ArrayUtils::NormalizeIndex(list, c.index), c.expected) << c.count << " items, index " << c.index;
    }
    // Any element type, and collections without positions too.
    EXPECT_EQ(ArrayUtils::NormalizeIndex(Strings{"a", "b"}, -3), 1);
}

TEST(ArrayUtils, GetElementRoundsHalfToEven) {
    const Ints five{10, 11, 12, 13, 14};
    struct Case {
        float percent;
        int32_t item;
    };
    // The position is percent * (count - 1), rounded and held within the list: 0.375 * 4 is 1.5,
    // which rounds to 2 and selects 12. The fractions are exact in binary, so the halves really
    // are ties.
    const Case cases[] = {
        {0.5f, 12},    // 2.0
        {0.375f, 12},  // 1.5 goes to the even 2
        {0.625f, 12},  // 2.5 goes to the even 2
        {0.875f, 14},  // 3.5 goes to the even 4
        {0.125f, 10},  // 0.5 goes to the even 0
        {0.0f, 10},   {1.0f, 14}, {-3.0f, 10}, {7.0f, 14},
    };
    for (const Case& c : cases) EXPECT_EQ(ArrayUtils::GetElement(five, c.percent), c.item) << c.percent;

    for (float percent : {-1.0f, 0.0f, 0.3f, 0.5f, 1.0f, 9.0f}) EXPECT_EQ(ArrayUtils::GetElement(Ints{7}, percent), 7);

    // An empty list, or a NaN percent, selects a place outside the list.
    EXPECT_THROW(ArrayUtils::GetElement(Ints{}, 0.5f), Engine::ArgumentOutOfRangeException);
    // Even percent 0 fails here, because an empty list has no position 0 to read.
    EXPECT_THROW(ArrayUtils::GetElement(Ints{}, 0.0f), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(ArrayUtils::GetElement(five, std::numeric_limits<float>::quiet_NaN()),
                 Engine::ArgumentOutOfRangeException);
}

TEST(ArrayUtils, ElementAtOrDefaultAndHasIndex) {
    const Ints list{4, 5, 6};
    struct Case {
        int32_t index;
        int32_t item;
        bool has;
    };
    // The default 0 could also be a stored item, so only HasIndex tells a missing position from a
    // real zero.
    const Case cases[] = {{-1, 0, false}, {0, 4, true}, {2, 6, true}, {3, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ArrayUtils::ElementAtOrDefault(list, c.index), c.item) << c.index;
        EXPECT_EQ(ArrayUtils::HasIndex(list, c.index), c.has) << c.index;
    }
    EXPECT_EQ(ArrayUtils::ElementAtOrDefault(std::vector<std::shared_ptr<int>>{}, 0), nullptr);
}

TEST(ArrayUtils, AnyAllFirstLast) {
    const auto isEven = [](int32_t v) { return v % 2 == 0; };
    const Ints list{1, 2, 3, 4};
    // With no items there is no counterexample for All and no match for Any, so the same predicate
    // gives true and false.
    EXPECT_TRUE(ArrayUtils::All(Ints{}, isEven));
    EXPECT_FALSE(ArrayUtils::Any(Ints{}, isEven));
    EXPECT_FALSE(ArrayUtils::Any(Ints{}));
    EXPECT_TRUE(ArrayUtils::Any(list));
    EXPECT_TRUE(ArrayUtils::Any(list, isEven));
    EXPECT_FALSE(ArrayUtils::All(list, isEven));
    EXPECT_EQ(ArrayUtils::FirstOrDefault(list, isEven), 2);
    EXPECT_EQ(ArrayUtils::LastOrDefault(list, isEven), 4);
    EXPECT_EQ(ArrayUtils::FirstOrDefault(list), 1);
    EXPECT_EQ(ArrayUtils::LastOrDefault(list), 4);
    EXPECT_EQ(ArrayUtils::FirstOrDefault(Strings{}), "");
    EXPECT_EQ(ArrayUtils::LastOrDefault(Ints{1, 3}, isEven), 0);
}

TEST(ArrayUtils, WalksStopAndReadTheCountAsTold) {
    // The predicate is not called again once the walk has stopped.
    std::vector<int32_t> asked;
    const auto record = [&asked](int32_t v) {
        asked.push_back(v);
        return v == 2;
    };
    EXPECT_TRUE(ArrayUtils::Any(Ints{1, 2, 3}, record));
    EXPECT_EQ(asked, (Ints{1, 2}));
    asked.clear();
    EXPECT_EQ(ArrayUtils::LastOrDefault(Ints{1, 2, 3}, record), 2);
    EXPECT_EQ(asked, (Ints{3, 2}));

    // Forward walks read the count before every step: items appended meanwhile are reached.
    Ints growing{1, 2};
    int calls = 0;
    EXPECT_FALSE(ArrayUtils::Any(growing, [&](int32_t v) {
        // The calls see 1, 2, 11 and 12: the first two append an item each, and the size limit
        // then stops the growth. Without that limit the walk would keep finding new items.
        if (growing.size() < 4) growing.push_back(v + 10);
        ++calls;
        return false;
    }));
    EXPECT_EQ(calls, 4);

    // The backward walk reads it once: a list that shrinks under it is the range error.
    Ints shrinking{1, 2, 3};
    EXPECT_THROW(ArrayUtils::LastOrDefault(shrinking,
                                           [&](int32_t) {
                                               // The first call gets the 3 at position 2 and
                                               // empties the list; the walk then goes on to
                                               // position 1, which no longer exists.
                                               shrinking.clear();
                                               return false;
                                           }),
                 Engine::ArgumentOutOfRangeException);
}

// An item whose equality test counts its calls.
struct Probed {
    int value = 0;
    // Points to a counter owned by the test, so copies of an item add to the same count. It must
    // be set before Equals runs.
    int* calls = nullptr;
    bool Equals(const Probed& other) const {
        ++*calls;
        return value == other.value;
    }
    bool operator==(const Probed& other) const { return Equals(other); }
};

TEST(ArrayUtils, SequenceEqualComparesCountsFirst) {
    int calls = 0;
    const std::vector<Probed> two{{1, &calls}, {2, &calls}};
    const std::vector<Probed> three{{1, &calls}, {2, &calls}, {3, &calls}};
    EXPECT_FALSE(ArrayUtils::SequenceEqual(two, three));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(ArrayUtils::SequenceEqual(std::vector<Probed>{}, std::vector<Probed>{}));
    const std::vector<Probed> other{{1, &calls}, {5, &calls}};
    EXPECT_FALSE(ArrayUtils::SequenceEqual(two, other));
    // The counts match, so items are compared: 1 with 1, then 2 with 5, where the walk ends.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(ArrayUtils::SequenceEqual(Strings{"a", "b"}, Strings{"a", "b"}));
}

}  // namespace ArrayUtilsReadingTests
