/*
 * Exercises sorting, minimum and maximum search, shuffling and random picks in ArrayUtils. Sort
 * results are compared with hand-written orders or with std::sort; where the comparison or key is
 * inconsistent, the surviving items are checked instead. The random tests share a fixture whose
 * player owns the random source: a test scripts the draws first, then calls ArrayUtils, then reads
 * the resulting order or the draw counter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <queue>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/player_context.h"
#include "engine/core/random_source.h"
#include "engine/core/test_player.h"
#include "engine/lang/any.h"
#include "engine/lang/date_time.h"
#include "utility/collections/array_utils.h"

namespace ArrayUtilsOrderingTests {

using Corvel::Utils::ArrayUtils;
using Corvel::Utils::EmptyListException;
using Ints = std::vector<int32_t>;

// NaN compares unequal even to itself, so tests find it through std::isnan or an item's name
// instead of EXPECT_EQ on the value.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The name tells items with equal keys apart, which shows which of two ties a search returned.
struct Item {
    std::string name;
    float key = 0;
};
using Items = std::vector<Item>;

std::vector<std::string> Names(const Items& items) {
    std::vector<std::string> names;
    for (const Item& item : items) names.push_back(item.name);
    return names;
}

TEST(ArrayUtils, SortByNaturalOrderComparisonAndKey) {
    Ints numbers{3, 1, 2};
    ArrayUtils::Sort(numbers);
    EXPECT_EQ(numbers, (Ints{1, 2, 3}));
    // The sign of the result decides the order: a = 1 and b = 3 give 2, which is positive, so 1
    // goes after 3. Subtraction works as a comparison only while the difference fits in 32 bits.
    ArrayUtils::Sort(numbers, [](int32_t a, int32_t b) { return b - a; });
    EXPECT_EQ(numbers, (Ints{3, 2, 1}));

    Items items{{"c", 3}, {"a", 1}, {"b", 2}};
    ArrayUtils::Sort(items, [](const Item& item) { return item.key; });
    EXPECT_EQ(Names(items), (std::vector<std::string>{"a", "b", "c"}));
    // The keys of a, b and c are z, b and c, so the item named a moves to the end.
    ArrayUtils::Sort(items, [](const Item& item) { return item.name == "a" ? std::string("z") : item.name; });
    EXPECT_EQ(Names(items), (std::vector<std::string>{"b", "c", "a"}));

    // Float keys: NaN equals NaN and lies below every number.
    std::vector<float> floats{2, kNaN, -1, kNaN};
    // With NaN present, a plain < is not a strict weak ordering, so Sort has to rank NaN itself to
    // turn {2, NaN, -1, NaN} into {NaN, NaN, -1, 2}.
    ArrayUtils::Sort(floats);
    EXPECT_TRUE(std::isnan(floats[0]) && std::isnan(floats[1]));
    EXPECT_EQ(floats[2], -1);
    EXPECT_EQ(floats[3], 2);
}

TEST(ArrayUtils, KeysOfTypesWithTheirOwnOrder) {
    struct Event {
        std::string name;
        Engine::DateTime at;
    };
    std::vector<Event> events{{"late", Engine::DateTime(2024, 5, 2)}, {"early", Engine::DateTime(2023, 1, 1)}};
    ArrayUtils::Sort(events, [](const Event& e) { return e.at; });
    EXPECT_EQ(events[0].name, "early");
    EXPECT_EQ(ArrayUtils::MaxElement(events, [](const Event& e) { return e.at; }).name, "late");
    // Texts order by code point.
    std::vector<std::string> names{"b", "B", "a", "\xC3\xA9", "A"};
    // Upper-case letters start at 65 and lower-case ones at 97, so A and B come before a and b.
    // The last name is the UTF-8 form of U+00E9; its first byte is above 127, so a comparison of
    // signed bytes would wrongly put it first.
    ArrayUtils::Sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "a", "b", "\xC3\xA9"}));
}

TEST(ArrayUtils, SortAgreesWithTheStandardSortOnLargeInputs) {
    // A fixed seed repeats the same sequence on every run, so a failing input can be reproduced.
    // Taking 2000 values modulo 100 also fills the list with duplicates.
    std::mt19937 engine(7);
    std::vector<Ints> inputs;
    Ints random(2000);
    for (int32_t& v : random) v = static_cast<int32_t>(engine() % 100);
    inputs.push_back(random);
    Ints ascending(1000);
    for (size_t i = 0; i < ascending.size(); ++i) ascending[i] = static_cast<int32_t>(i);
    inputs.push_back(ascending);
    inputs.emplace_back(ascending.rbegin(), ascending.rend());
    // Forwards to the count-and-value constructor and gives 1000 fives, an input in which every
    // comparison is a tie.
    inputs.emplace_back(1000, 5);
    // Organ pipe: up then down, a shape that defeats simple pivot choices.
    Ints organ;
    for (int32_t i = 0; i < 500; ++i) organ.push_back(i);
    for (int32_t i = 500; i > 0; --i) organ.push_back(i);
    inputs.push_back(organ);
    for (const Ints& input : inputs) {
        Ints ours = input;
        Ints theirs = input;
        ArrayUtils::Sort(ours);
        std::sort(theirs.begin(), theirs.end());
        EXPECT_EQ(ours, theirs);
    }
}

TEST(ArrayUtils, KeySelectorRunsOncePerItemSoAnInconsistentOneCannotBreakTheSort) {
    Ints list(300);
    for (size_t i = 0; i < list.size(); ++i) list[i] = static_cast<int32_t>(i);
    std::mt19937 engine(3);
    int calls = 0;
    // A key that changes on every call: sorted by the one key each item got.
    std::vector<uint32_t> given;
    ArrayUtils::Sort(list, [&](int32_t) {
        ++calls;
        // Keys are stored in call order, while each list value equals its starting position. So
        // given[v] is the key of item v only if the selector runs over the list from front to
        // back, and the order check below relies on that.
        given.push_back(engine());
        return given.back();
    });
    EXPECT_EQ(calls, 300);
    for (size_t i = 1; i < list.size(); ++i) {
        EXPECT_LE(given[static_cast<size_t>(list[i - 1])], given[static_cast<size_t>(list[i])]);
    }
    Ints sorted = list;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i], static_cast<int32_t>(i));  // nothing lost
}

TEST(ArrayUtils, BadComparisonsNeverLoseItems) {
    Ints list(200);
    for (size_t i = 0; i < list.size(); ++i) list[i] = static_cast<int32_t>(i);
    std::mt19937 engine(11);
    // The result is -1, 0 or 1 whatever the arguments are. The cast comes before the subtraction
    // because the engine returns an unsigned number, and 0 - 1 would wrap there.
    ArrayUtils::Sort(list, [&](int32_t, int32_t) { return static_cast<int32_t>(engine() % 3) - 1; });
    Ints copy = list;
    std::sort(copy.begin(), copy.end());
    for (size_t i = 0; i < copy.size(); ++i) EXPECT_EQ(copy[i], static_cast<int32_t>(i));

    // A comparison that throws leaves the items partly sorted, all of them still there.
    int budget = 500;
    // The 500th comparison throws, so the sort must still be running by then, and the exception
    // has to reach the caller with its type intact.
    EXPECT_THROW(ArrayUtils::Sort(list,
                                  [&](int32_t a, int32_t b) {
                                      if (--budget == 0) throw std::runtime_error("comparison");
                                      return a - b;
                                  }),
                 std::runtime_error);
    copy = list;
    std::sort(copy.begin(), copy.end());
    for (size_t i = 0; i < copy.size(); ++i) EXPECT_EQ(copy[i], static_cast<int32_t>(i));
}

TEST(ArrayUtils, MissingKeyFailsTheSortAndLeavesTheList) {
    auto one = std::make_shared<int32_t>(1);
    std::vector<std::shared_ptr<int32_t>> list{std::make_shared<int32_t>(2), one};
    // Only the second item gets a null key. The 2 still being first afterwards shows that the
    // failure came before any reordering, since a sort by value would have put the 1 there.
    EXPECT_THROW(ArrayUtils::Sort(list,
                                  [&](const std::shared_ptr<int32_t>& item) {
                                      return item == one ? std::shared_ptr<int32_t>() : item;
                                  }),
                 Engine::NullReferenceException);
    EXPECT_EQ(*list[0], 2);
    ArrayUtils::Sort(list, [](const std::shared_ptr<int32_t>& item) { return item; });  // by the pointees
    EXPECT_EQ(*list[0], 1);
}

TEST(ArrayUtils, SortedCopies) {
    const Ints source{3, 1, 2};
    EXPECT_EQ(ArrayUtils::ToArraySorted(source), (Ints{1, 2, 3}));
    EXPECT_EQ(ArrayUtils::ToArraySorted(source, [](int32_t v) { return -v; }), (Ints{3, 2, 1}));
    // The keys of 3, 1 and 2 are 0, 1 and 2, so the source order is already the sorted one.
    EXPECT_EQ(ArrayUtils::ToListSorted(source, [](int32_t v) { return v % 3; }), (Ints{3, 1, 2}));
    EXPECT_EQ(source, (Ints{3, 1, 2}));
}

TEST(ArrayUtils, UntypedKeysCompareByTheKeysOwnOrder) {
    // High does not fit a signed 8-bit number: read as signed, 200 becomes -56 and would sort
    // below Low.
    enum class Rank : uint8_t { Low = 1, Middle = 100, High = 200 };
    struct Case {
        const char* name;
        std::function<Engine::Any(int32_t)> key;  // from each of the items 3, 1, 2
        Ints order;
    };
    // Each order follows from the keys given to 3, 1 and 2. The doubles are -3, -1 and NaN, so 2
    // comes first, then 3, then 1. The enums are 1, 100 and 200, which keeps the input order. The
    // date-times fall in 2017, 2019 and 2018, which gives 3, 2, 1.
    const Case cases[] = {
        {"ints", [](int32_t v) { return Engine::Any(v); }, {1, 2, 3}},
        {"doubles, NaN lowest",
         [](int32_t v) { return Engine::Any(v == 2 ? std::numeric_limits<double>::quiet_NaN() : -double(v)); },
         {2, 3, 1}},
        {"texts", [](int32_t v) { return Engine::Any(std::string(v == 1   ? "b"
                                                                 : v == 2 ? "a"
                                                                          : "c")); }, {2, 1, 3}},
        {"enums by value",
         [](int32_t v) {
             return Engine::Any(v == 3 ? Rank::Low : v == 1 ? Rank::Middle : Rank::High);
         },
         {3, 1, 2}},
        {"date-times", [](int32_t v) { return Engine::Any(Engine::DateTime(2020 - v, 1, 1)); }, {3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ints items{3, 1, 2};
        ArrayUtils::Sort(items, c.key);
        EXPECT_EQ(items, c.order);
        EXPECT_EQ(ArrayUtils::ToArraySorted(Ints{3, 1, 2}, c.key), c.order);
    }
    // Keys of different types, keys without an order and missing keys fail the sort.
    Ints items{3, 1, 2};
    // Item 1 has an int64_t key and the others int32_t keys. Keys held in Any are not widened to a
    // common type, so the mix is an error even though the numbers could be compared.
    EXPECT_THROW(ArrayUtils::Sort(items, [](int32_t v) { return v == 1 ? Engine::Any(int64_t{1}) : Engine::Any(v); }),
                 Engine::ArgumentException);
    EXPECT_THROW(ArrayUtils::Sort(items,
                                  [](int32_t v) {
                                      return Engine::Any(std::make_shared<Item>(Item{"", float(v)}));
                                  }),
                 Engine::ArgumentException);
    EXPECT_THROW(ArrayUtils::Sort(items, [](int32_t v) { return v == 1 ? Engine::Any() : Engine::Any(v); }),
                 Engine::NullReferenceException);
    // One list went through all three failing sorts, so its unchanged order shows that keys are
    // checked before items move.
    EXPECT_EQ(items, (Ints{3, 1, 2}));
}

TEST(ArrayUtils, MinAndMaxElementKeepTheFirstOfEqualKeys) {
    // Two items tie for the maximum; a search that replaced its best on an equal key would return
    // the later one.
    const Items maxItems{{"five", 5}, {"seven", 7}, {"seven again", 7}};
    EXPECT_EQ(ArrayUtils::MaxElement(maxItems, [](const Item& i) { return i.key; }).name, "seven");
    const Items minItems{{"two", 2}, {"one", 1}, {"one again", 1}};
    EXPECT_EQ(ArrayUtils::MinElement(minItems, [](const Item& i) { return i.key; }).name, "one");
    EXPECT_EQ(ArrayUtils::MinElementOrDefault(minItems, [](const Item& i) { return i.key; }).name, "one");
    EXPECT_EQ(ArrayUtils::MaxElementOrDefault(maxItems, [](const Item& i) { return i.key; }).name, "seven");

    try {
        ArrayUtils::MinElement(Items{}, [](const Item& i) { return i.key; });
        FAIL();
    } catch (const EmptyListException& e) {
        EXPECT_STREQ(e.what(), "The source sequence is empty");
    }
    EXPECT_THROW(ArrayUtils::MaxElement(Items{}, [](const Item& i) { return i.key; }), EmptyListException);
    EXPECT_EQ(ArrayUtils::MinElementOrDefault(Items{}, [](const Item& i) { return i.key; }).name, "");
    EXPECT_EQ(
        ArrayUtils::MaxElementOrDefault(Engine::Enumerable<Item>::Empty(), [](const Item& i) { return i.key; }).name,
        "");
}

TEST(ArrayUtils, FloatKeysPutNaNLowest) {
    struct Case {
        Items items;
        const char* min;
        const char* max;
    };
    // Comparisons with NaN using < or > are false, so a plain search that starts on NaN would stay
    // there and report it as the maximum of {NaN, 2}. In the first case NaN comes second, where a
    // plain < would miss it as the minimum.
    const Case cases[] = {
        {{{"1", 1}, {"nan", kNaN}, {"3", 3}}, "nan", "3"},
        {{{"nan", kNaN}, {"2", 2}}, "nan", "2"},
        {{{"nan a", kNaN}, {"nan b", kNaN}}, "nan a", "nan a"},
    };
    const auto key = [](const Item& i) { return i.key; };
    for (const Case& c : cases) {
        EXPECT_EQ(ArrayUtils::MinElement(c.items, key).name, c.min);
        EXPECT_EQ(ArrayUtils::MaxElement(c.items, key).name, c.max);
        EXPECT_EQ(ArrayUtils::MinElementOrDefault(c.items, key).name, c.min);
        EXPECT_EQ(ArrayUtils::MaxElementOrDefault(c.items, key).name, c.max);
    }
}

TEST(ArrayUtils, ElementKeysAreTakenOncePerItem) {
    int calls = 0;
    // The comma operator counts the call and then returns v. Asking again for the best item's key
    // at each comparison would push the count above four.
    const auto key = [&calls](int32_t v) { return ++calls, v; };
    EXPECT_EQ(ArrayUtils::MaxElement(Ints{4, 9, 2, 9}, key), 9);
    EXPECT_EQ(calls, 4);
}

// Shuffles and random picks draw from the player context's scriptable random source.
class ArrayUtilsRandom : public ::testing::Test {
protected:
    Engine::RandomSource& random() { return player.context().random(); }
    // ArrayUtils takes no player argument, so this one must exist while the calls under test run.
    // GoogleTest builds a new fixture for each test.
    Engine::TestPlayer player;
};

TEST_F(ArrayUtilsRandom, ShuffleDrawsOncePerPositionButTheFirst) {
    struct Case {
        int32_t size;
        int32_t start;
        int32_t count;
        int64_t draws;
    };
    // The draws are count - 1, or 0 for an empty range: {10, 2, 3} covers positions 2 to 4 and
    // draws twice, as the last position left has nothing to swap with.
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 2, 1}, {10, 0, 10, 9}, {10, 2, 3, 2}, {10, 7, 3, 2}};
    for (const Case& c : cases) {
        Ints list(static_cast<size_t>(c.size));
        for (int32_t i = 0; i < c.size; ++i) list[static_cast<size_t>(i)] = i;
        const int64_t before = random().drawCount();
        ArrayUtils::Shuffle(list, c.start, c.count);
        EXPECT_EQ(random().drawCount() - before, c.draws) << c.size << " " << c.start << " " << c.count;
        for (int32_t i = 0; i < c.size; ++i) {
            if (i < c.start || i >= c.start + c.count) {
                EXPECT_EQ(list[static_cast<size_t>(i)], i);
            }
        }
        Ints sorted = list;
        std::sort(sorted.begin(), sorted.end());
        for (int32_t i = 0; i < c.size; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
    }
}

TEST_F(ArrayUtilsRandom, ShuffleSwapsWithTheDrawnPosition) {
    // Draws for ends 5, 4, 3, 2 of a list of five: 1, 3, 2, 0 (3 and 2 leave their item).
    Ints list{0, 1, 2, 3, 4};
    random().Script({1, 3, 2, 0});
    ArrayUtils::Shuffle(list);
    // Swapping positions 4 and 1 gives 0 4 2 3 1, the next two draws change nothing, and swapping
    // positions 1 and 0 gives 4 0 2 3 1.
    EXPECT_EQ(list, (Ints{4, 0, 2, 3, 1}));
    EXPECT_EQ(random().scriptedLeft(), 0u);

    // The forms with a start shuffle only from there to the end.
    Ints ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    random().Script({7, 7});
    ArrayUtils::Shuffle(ten, 7);
    // Draws are positions in the whole list, not offsets from the start. Swapping 9 with 7 makes
    // the tail 9 8 7, then swapping 8 with 7 makes it 8 9 7.
    EXPECT_EQ(ten, (Ints{0, 1, 2, 3, 4, 5, 6, 8, 9, 7}));
}

TEST_F(ArrayUtilsRandom, ShuffleOutsideTheListFailsAtTheFirstSwapThere) {
    Ints list{0, 1, 2};
    random().Script({0});
    // The walk begins at the far end of the range, here position 5, so the first swap already
    // fails and the list stays as it was.
    EXPECT_THROW(ArrayUtils::Shuffle(list, 1, 5), Engine::ArgumentOutOfRangeException);
    EXPECT_EQ(list, (Ints{0, 1, 2}));
}

TEST_F(ArrayUtilsRandom, ToRandomQueueLeavesTheSource) {
    const Ints source{1, 2, 3};
    // Drawing 0 twice turns 1 2 3 into 3 2 1 and then into 2 3 1, the order in which the queue
    // hands the items out.
    random().Script({0, 0});
    std::queue<int32_t> queue = ArrayUtils::ToRandomQueue(source);
    EXPECT_EQ(source, (Ints{1, 2, 3}));
    Ints out;
    for (; !queue.empty(); queue.pop()) out.push_back(queue.front());
    EXPECT_EQ(out, (Ints{2, 3, 1}));
}

TEST_F(ArrayUtilsRandom, RandomItemDrawsOnceOrNotAtAll) {
    const int64_t before = random().drawCount();
    // An empty list gives the default value without a draw, so it does not use up a scripted
    // number meant for a later pick.
    EXPECT_EQ(ArrayUtils::RandomItem(Ints{}), 0);
    EXPECT_EQ(ArrayUtils::RandomItem(std::vector<std::shared_ptr<int>>{}), nullptr);
    EXPECT_EQ(random().drawCount(), before);

    random().Script({2});
    EXPECT_EQ(ArrayUtils::RandomItem(Ints{10, 11, 12, 13}), 12);
    EXPECT_EQ(random().drawCount(), before + 1);
    // A collection without positions is stepped through.
    random().Script({1});
    EXPECT_EQ(ArrayUtils::RandomItem(std::list<int32_t>{5, 6, 7}), 6);
    EXPECT_EQ(random().drawCount(), before + 2);
    // Unscripted draws stay inside the list.
    for (int i = 0; i < 50; ++i) {
        const int32_t item = ArrayUtils::RandomItem(Ints{1, 2, 3});
        EXPECT_TRUE(item >= 1 && item <= 3);
    }
}

}  // namespace ArrayUtilsOrderingTests
