#include "core/pooling/selection_collection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/lang/any.h"
#include "engine/math/color.h"
#include "utility/collections/array_utils.h"
#include "utility/collections/linq_replacement.h"

namespace SelectionCollectionTests {

using Corvel::Collections::SelectionCollection;
using Corvel::Utils::LinqReplacement;

struct Entry {
    std::shared_ptr<std::string> component;
};

TEST(SelectionCollection, EmptyViewShowsNothing) {
    const std::vector<int> empty;
    const auto view =
        SelectionCollection<std::string>::SelectCollection(empty, [](int v) { return std::to_string(v); });
    EXPECT_EQ(view.Count(), 0);
    EXPECT_EQ(view.IndexOf("1"), -1);
    EXPECT_TRUE(LinqReplacement::ToArray(view).empty());
    EXPECT_THROW(view[0], Engine::ArgumentOutOfRangeException);
}

TEST(SelectionCollection, FollowsTheInnerListAndReadsThroughTheSelectorEachTime) {
    auto list = std::make_shared<std::vector<int>>(std::vector<int>{1, 2});
    int calls = 0;
    const auto view = SelectionCollection<int>::SelectCollection(list, [&calls](int v) { return ++calls, v * 10; });
    EXPECT_EQ(calls, 0);
    list->push_back(3);
    EXPECT_EQ(view.Count(), 3);
    EXPECT_EQ(view[2], 30);
    EXPECT_EQ(view[2], 30);
    EXPECT_EQ(calls, 2);

    // Enumeration reads the count before every step: items added meanwhile are reached.
    std::vector<int> seen;
    for (int v : view) {
        seen.push_back(v);
        if (list->size() < 4) list->push_back(4);
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 30, 40}));

    std::vector<int> target(6, 0);
    view.CopyTo(target, 1);
    EXPECT_EQ(target, (std::vector<int>{0, 10, 20, 30, 40, 0}));
    EXPECT_THROW(view.CopyTo(target, 3), Engine::ArgumentException);
}

TEST(SelectionCollection, UntypedCopyToNeedsAnArrayOfTheShownType) {
    const std::vector<int> list{1, 2};
    const auto view = SelectionCollection<int>::SelectCollection(list, [](int v) { return v * 10; });
    auto target = std::make_shared<std::vector<int>>(3, 0);
    view.CopyToUntyped(Engine::Any(target), 1);
    EXPECT_EQ(*target, (std::vector<int>{0, 10, 20}));
    EXPECT_THROW(view.CopyToUntyped(Engine::Any(target), 2), Engine::ArgumentException);
    EXPECT_THROW(view.CopyToUntyped(Engine::Any(std::make_shared<std::vector<float>>(3)), 0),
                 Engine::InvalidCastException);
    EXPECT_THROW(view.CopyToUntyped(Engine::Any(7), 0), Engine::InvalidCastException);
    EXPECT_THROW(view.CopyToUntyped(Engine::Any(), 0), Engine::ArgumentNullException);
}

// A view borrows a list given by reference, so a temporary list is refused at compile time.
template <typename List>
concept SelectsFrom = requires(List&& list) {
    SelectionCollection<int>::SelectCollection(std::forward<List>(list), [](int v) { return v; });
};
template <typename List>
concept ArrayUtilsSelectsFrom = requires(List&& list) {
    Corvel::Utils::ArrayUtils::ToSelectionCollection(std::forward<List>(list), [](int v) { return v; });
};
static_assert(SelectsFrom<std::vector<int>&> && SelectsFrom<const std::vector<int>&>);
static_assert(SelectsFrom<std::shared_ptr<std::vector<int>>>);
static_assert(!SelectsFrom<std::vector<int>> && !SelectsFrom<const std::vector<int>>);
static_assert(ArrayUtilsSelectsFrom<std::vector<int>&> && ArrayUtilsSelectsFrom<std::shared_ptr<std::vector<int>>>);
static_assert(!ArrayUtilsSelectsFrom<std::vector<int>> && !ArrayUtilsSelectsFrom<const std::vector<int>>);

TEST(SelectionCollection, RefusesEveryChange) {
    auto list = std::make_shared<std::vector<int>>(std::vector<int>{1});
    auto view = SelectionCollection<int>::SelectCollection(list, [](int v) { return v; });
    EXPECT_TRUE(view.IsReadOnly());
    EXPECT_TRUE(view.IsFixedSize());
    EXPECT_FALSE(view.IsSynchronized());
    EXPECT_EQ(view.SyncRoot(), list.get());
    EXPECT_THROW(view.Add(2), Engine::NotImplementedException);
    EXPECT_THROW(view.Insert(0, 2), Engine::NotImplementedException);
    EXPECT_THROW(view.Set(0, 2), Engine::NotImplementedException);
    EXPECT_THROW(view.Remove(1), Engine::NotImplementedException);
    EXPECT_THROW(view.RemoveAt(0), Engine::NotImplementedException);
    EXPECT_THROW(view.Clear(), Engine::NotImplementedException);
    EXPECT_THROW(view.AddUntyped(Engine::Any(2)), Engine::NotImplementedException);
    EXPECT_EQ(*list, (std::vector<int>{1}));
}

TEST(SelectionCollection, ComponentViewFindsTheFirstPosition) {
    auto shared = std::make_shared<std::string>("c");
    std::vector<Entry> entries{{std::make_shared<std::string>("a")}, {shared}, {shared}, {nullptr}};
    const auto view =
        Corvel::Utils::ArrayUtils::ToSelectionCollection(entries, [](const Entry& e) { return e.component; });
    EXPECT_EQ(view.IndexOf(shared), 1);
    EXPECT_TRUE(view.Contains(shared));
    // Untyped: none looks for none.
    EXPECT_EQ(view.IndexOfUntyped(Engine::Any()), 3);
    EXPECT_EQ(view.IndexOfUntyped(Engine::Any(shared)), 1);
    EXPECT_EQ(view.GetUntyped(1).As<std::shared_ptr<std::string>>(), shared);
    entries.pop_back();
    EXPECT_EQ(view.IndexOfUntyped(Engine::Any()), -1);
}

TEST(SelectionCollection, ColourViewNeedsAColourValue) {
    const std::vector<Engine::Color> colours{Engine::Color(1, 0, 0, 1), Engine::Color(0, 1, 0, 1)};
    const auto view =
        SelectionCollection<Engine::Color>::SelectCollection(colours, [](const Engine::Color& c) { return c; });
    EXPECT_EQ(view.IndexOf(Engine::Color(0, 1, 0, 1)), 1);
    EXPECT_EQ(view.IndexOfUntyped(Engine::Any(Engine::Color(0, 1, 0, 1))), 1);
    EXPECT_THROW(view.IndexOfUntyped(Engine::Any()), Engine::NullReferenceException);
    EXPECT_THROW(view.IndexOfUntyped(Engine::Any(3)), Engine::InvalidCastException);
}

}  // namespace SelectionCollectionTests
