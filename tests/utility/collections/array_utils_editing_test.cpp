/*
 * Tests the helpers that change lists in place, view them without copying, walk them and project
 * them. The recurring question is what happens when a list changes during or after a call: views
 * and index walks see the change, while a refill reads its source completely before touching the
 * target. Probe sequences with a log check that an enumeration is closed even when reading or the
 * action fails.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "utility/collections/array_utils.h"
#include "utility/collections/linq_replacement.h"
#include "utility/collections/probe_sequence.h"

namespace ArrayUtilsEditingTests {

using Corvel::Utils::ArrayUtils;
using Corvel::Utils::LinqReplacement;
using CorvelTest::Probe;
using CorvelTest::ProbeError;
using CorvelTest::ProbeLog;
using Ints = std::vector<int32_t>;
using Strings = std::vector<std::string>;

TEST(ArrayUtils, PopTakesTheLastItem) {
    Strings list{"a", "b", "c"};
    EXPECT_EQ(ArrayUtils::Pop(list), "c");
    EXPECT_EQ(list, (Strings{"a", "b"}));
    Strings empty;
    // An empty list has no last item to return, so Pop throws and leaves the list as it was.
    EXPECT_THROW(ArrayUtils::Pop(empty), Engine::ArgumentOutOfRangeException);
    EXPECT_TRUE(empty.empty());
}

TEST(ArrayUtils, InsertAfterTheLastMatch) {
    struct Case {
        Ints list;
        int32_t match;  // the predicate is "equals match"
        Ints expected;
    };
    // In the first case the last 5 is at index 3, so 9 goes to index 4, before the 3. Without a
    // match the new item goes to the front, not the end, and in an empty list it becomes the only
    // item.
    const Case cases[] = {
        {{1, 5, 2, 5, 3}, 5, {1, 5, 2, 5, 9, 3}},
        {{1, 5, 2, 5, 3}, 3, {1, 5, 2, 5, 3, 9}},
        {{1, 5, 2, 5, 3}, 7, {9, 1, 5, 2, 5, 3}},
        {{}, 5, {9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.match);
        Ints list = c.list;
        Ints asked;
        ArrayUtils::InsertAfter(list, 9, [&](int32_t v) {
            asked.push_back(v);
            return v == c.match;
        });
        EXPECT_EQ(list, c.expected);
        // Searched from the end; items before the match are never asked.
        if (&c == &cases[0]) {
            EXPECT_EQ(asked, (Ints{3, 5}));
        }

        // The linked list has its own method, which must give the same results for the same table.
        std::list<int32_t> linked(c.list.begin(), c.list.end());
        ArrayUtils::AddAfter(linked, 9, [&](int32_t v) { return v == c.match; });
        EXPECT_EQ(Ints(linked.begin(), linked.end()), c.expected);
    }
}

TEST(ArrayUtils, RemoveOneAndRemoveAll) {
    Ints list{1, 2, 3, 2};
    // Only the first 2 is removed; the one at the end stays.
    EXPECT_TRUE(ArrayUtils::RemoveOne(list, [](int32_t v) { return v == 2; }));
    EXPECT_EQ(list, (Ints{1, 3, 2}));
    EXPECT_FALSE(ArrayUtils::RemoveOne(list, [](int32_t v) { return v == 7; }));
    EXPECT_EQ(list, (Ints{1, 3, 2}));

    Strings letters{"a", "b", "a", "c"};
    // The result counts actual removals: a is found once and x not at all, which makes 1, and the
    // second a remains.
    EXPECT_EQ(ArrayUtils::RemoveAll(letters, Strings{"a", "x"}), 1);
    EXPECT_EQ(letters, (Strings{"b", "a", "c"}));
    // One removal per entry: twice only when asked twice.
    Strings twice{"a", "b", "a"};
    // Three removals are asked for but only two items match, so the third has no effect and is not
    // counted.
    EXPECT_EQ(ArrayUtils::RemoveAll(twice, Strings{"a", "a", "a"}), 2);
    EXPECT_EQ(twice, (Strings{"b"}));
}

TEST(ArrayUtils, SetItemsRefillsTheTarget) {
    Ints list{7, 8};
    ArrayUtils::SetItems(list, Ints{1, 2, 3});
    EXPECT_EQ(list, (Ints{1, 2, 3}));

    std::list<int32_t> linked{9};
    // Unlike a set, a list target keeps the repeated 1.
    ArrayUtils::SetItems(linked, Ints{1, 1, 2});
    EXPECT_EQ(Ints(linked.begin(), linked.end()), (Ints{1, 1, 2}));
    std::deque<std::string> queue{"z"};
    ArrayUtils::SetItems(queue, Strings{"a"});
    EXPECT_EQ(queue, (std::deque<std::string>{"a"}));
}

TEST(ArrayUtils, SetItemsFromItselfKeepsTheItems) {
    // The items are read before the target is cleared, so a source that is the target, or
    // a lazy filter over it, refills the list instead of emptying it.
    Ints list{1, 2, 3, 4};
    // Where is lazy and reads list only while SetItems runs. Clearing the target first would leave
    // it nothing to filter.
    ArrayUtils::SetItems(list, LinqReplacement::Where(list, [](int32_t v) { return v % 2 == 0; }));
    EXPECT_EQ(list, (Ints{2, 4}));
    ArrayUtils::SetItems(list, list);
    EXPECT_EQ(list, (Ints{2, 4}));

    // An error while reading leaves the target as it was.
    ProbeLog log;
    EXPECT_THROW(ArrayUtils::SetItems(list, Probe<int32_t>(&log, {5, 6}, 1)), ProbeError);
    EXPECT_EQ(list, (Ints{2, 4}));
    // The failed read must still have closed its enumeration.
    EXPECT_TRUE(log.AllClosed());
}

TEST(ArrayUtils, ResetAndCreateCopy) {
    Strings array{"a", "b"};
    Strings copy = ArrayUtils::CreateCopy(array);
    copy[0] = "x";
    EXPECT_EQ(array[0], "a");
    ArrayUtils::Reset(array);
    // Reset keeps the length and returns each element to its default value, here the empty text.
    EXPECT_EQ(array, (Strings{"", ""}));

    auto shared = std::make_shared<int>(1);
    std::vector<std::shared_ptr<int>> refs{shared};
    EXPECT_EQ(ArrayUtils::CreateCopy(refs)[0], shared);  // objects are shared, not copied
}

TEST(ArrayUtils, EmptyArrayIsSharedPerType) {
    // Comparing addresses shows that repeated calls return one object. The casts to const void*
    // are needed below because pointers to different vector types cannot be compared directly.
    EXPECT_EQ(&ArrayUtils::EmptyArray<int32_t>(), &ArrayUtils::EmptyArray<int32_t>());
    EXPECT_NE(static_cast<const void*>(&ArrayUtils::EmptyArray<int32_t>()),
              static_cast<const void*>(&ArrayUtils::EmptyArray<std::string>()));
    EXPECT_TRUE(ArrayUtils::EmptyArray<std::string>().empty());
}

TEST(ArrayUtils, ReadOnlyListViewsShowTheListLive) {
    Ints list{1, 2};
    const auto view = ArrayUtils::AsReadOnly(list);
    // Growing the vector may move its elements, so the view has to refer to the list itself and
    // not to its storage.
    list.push_back(3);
    EXPECT_EQ(view.Count(), 3);
    EXPECT_EQ(view[2], 3);
    EXPECT_EQ(view.IndexOf(2), 1);
    EXPECT_TRUE(view.IsReadOnly());
    // Index 3 equals the count and is thus the first one past the end.
    EXPECT_THROW(view[3], Engine::ArgumentOutOfRangeException);
    EXPECT_EQ(LinqReplacement::ToArray(view), (Ints{1, 2, 3}));

    auto shared = std::make_shared<Ints>(Ints{5});
    const auto sharedView = ArrayUtils::AsReadOnly(shared);
    shared.reset();  // the view keeps the list it shares
    EXPECT_EQ(sharedView[0], 5);

    // A null list, as a raw or a shared pointer, gives an empty view instead of an error.
    EXPECT_EQ(ArrayUtils::AsReadOnlyOrEmpty(static_cast<const Ints*>(nullptr)).Count(), 0);
    EXPECT_EQ(ArrayUtils::AsReadOnlyOrEmpty(std::shared_ptr<Ints>()).Count(), 0);
    EXPECT_EQ(ArrayUtils::AsReadOnlyOrEmpty(&list).Count(), 3);
    // Read like any other indexed list.
    EXPECT_EQ(ArrayUtils::LastOrDefault(view), 3);
}

// A view borrows a list given by reference, so a temporary list is refused at compile time.
template <typename List>
concept ViewableAsReadOnly = requires(List&& list) {
    // Forwarding keeps the kind of argument: Ints& tests a named list, while plain Ints tests a
    // temporary.
    ArrayUtils::AsReadOnly(std::forward<List>(list));
};
template <typename List>
concept BorrowableByReadOnlyList = requires(List&& list) {
    Corvel::Utils::ReadOnlyList<int32_t>::Borrow(std::forward<List>(list));
};
// A shared pointer may be a temporary, because the view takes a share in the list and keeps it
// alive.
static_assert(ViewableAsReadOnly<Ints&> && ViewableAsReadOnly<const Ints&> &&
              ViewableAsReadOnly<std::shared_ptr<Ints>>);
// The const temporary needs its own check, since it could still bind to a const reference if only
// the non-const form were refused.
static_assert(!ViewableAsReadOnly<Ints> && !ViewableAsReadOnly<const Ints>);
static_assert(BorrowableByReadOnlyList<Ints&> && BorrowableByReadOnlyList<const Ints&>);
static_assert(!BorrowableByReadOnlyList<Ints> && !BorrowableByReadOnlyList<const Ints>);

TEST(ArrayUtils, ForEachOverListsAndSequences) {
    Ints growing{1, 2};
    Ints seen;
    // 1 appends 3 and 2 appends 4; those two append nothing, so the walk ends after four items.
    // Taking v by value keeps it valid when push_back moves the elements.
    ArrayUtils::ForEach(growing, [&](int32_t v) {
        seen.push_back(v);
        if (v < 3) growing.push_back(v + 2);  // appended items are visited too
    });
    EXPECT_EQ(seen, (Ints{1, 2, 3, 4}));

    seen.clear();
    const std::list<int32_t> linked{5, 6};
    ArrayUtils::ForEach(linked, [&](int32_t v) { seen.push_back(v); });
    EXPECT_EQ(seen, (Ints{5, 6}));

    // A sequence walk closes the enumeration, also when the action throws.
    ProbeLog log;
    EXPECT_THROW(ArrayUtils::ForEach(Probe<int32_t>(&log, {1, 2, 3}),
                                     [](int32_t v) {
                                         // Throwing at the second item leaves the third unread,
                                         // hence the two reads expected below.
                                         if (v == 2) throw std::invalid_argument("action");
                                     }),
                 std::invalid_argument);
    EXPECT_EQ(log.reads, 2);
    EXPECT_TRUE(log.AllClosed());
}

TEST(ArrayUtils, SafeForEachSkipsMissingItems) {
    auto a = std::make_shared<std::string>("a");
    auto b = std::make_shared<std::string>("b");
    std::vector<std::shared_ptr<std::string>> list{a, nullptr, b};
    Strings seen;
    ArrayUtils::SafeForEach(list, [&](const std::shared_ptr<std::string>& item) {
        seen.push_back(*item);
        // Appended while the last item is being visited, c is still reached, so the end is not
        // fixed at the start. The item reference is not used after push_back, which may move the
        // elements.
        if (*item == "b") list.push_back(std::make_shared<std::string>("c"));
    });
    EXPECT_EQ(seen, (Strings{"a", "b", "c"}));
}

TEST(ArrayUtils, SelectArray) {
    int calls = 0;
    // With an empty input the selector must not run at all, which the counter confirms.
    const auto none = ArrayUtils::SelectArray(Ints{}, [&calls](int32_t v) { return ++calls, std::to_string(v); });
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(calls, 0);
    // The element type follows the selector's result, so integers become floats: 1 gives 1.5 and 2
    // gives 3.
    EXPECT_EQ(ArrayUtils::SelectArray(Ints{1, 2}, [](int32_t v) { return v * 1.5f; }), (std::vector<float>{1.5f, 3}));
    // A collection without positions is projected in enumeration order.
    EXPECT_EQ(ArrayUtils::SelectArray(std::list<int32_t>{3, 4}, [](int32_t v) { return -v; }), (Ints{-3, -4}));
}

TEST(ArrayUtils, ToSelectionCollectionProjectsLive) {
    Ints list{1, 2};
    // Nothing is copied here: the item 3 added afterwards shows up as "30". IndexOf searches the
    // projected texts, so "20" is found at index 1, where the list holds 2.
    const auto view = ArrayUtils::ToSelectionCollection(list, [](int32_t v) { return std::to_string(v * 10); });
    list.push_back(3);
    EXPECT_EQ(view.Count(), 3);
    EXPECT_EQ(view[2], "30");
    EXPECT_EQ(view.IndexOf("20"), 1);
}

}  // namespace ArrayUtilsEditingTests
