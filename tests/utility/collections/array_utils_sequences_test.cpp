/*
 * Checks the sequence operators of ArrayUtils, and several from LinqReplacement, for what they
 * yield and for how they treat their source. Drain and Take collect a sequence into a vector,
 * while a Probe source notes in its ProbeLog when it is opened, read and closed. Making a sequence
 * reads nothing, so argument errors are expected from MoveNext and not from the call that made it.
 * The source must be closed whether the walk finishes, is abandoned or throws.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "utility/collections/array_utils.h"
#include "utility/collections/linq_replacement.h"
#include "utility/collections/probe_sequence.h"

namespace ArrayUtilsSequencesTests {

using Corvel::Utils::ArrayUtils;
using Corvel::Utils::LinqReplacement;
using CorvelTest::Drain;
using CorvelTest::Probe;
using CorvelTest::ProbeError;
using CorvelTest::ProbeLog;
using Ints = std::vector<int32_t>;
using Strings = std::vector<std::string>;

TEST(ArrayUtils, RangeCases) {
    struct Case {
        int32_t min;
        int32_t max;
        int32_t step;
        Ints expected;
    };
    // The max is exclusive: from 2 by 3 the next value after 8 would be 11, past 10. A zero step
    // is no error when min is already at or above max, as in {5, 2, 0}. In the last case
    // -3000000000 wraps to 1294967296, which is not below 5, so the walk ends.
    const Case cases[] = {
        {0, 5, 1, {0, 1, 2, 3, 4}},
        {2, 10, 3, {2, 5, 8}},
        {3, 3, 1, {}},
        {5, 2, 1, {}},
        {5, 2, 0, {}},
        // A negative step falls past the 32-bit limit, wraps and then ends.
        {0, 5, -1000000000, {0, -1000000000, -2000000000}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Drain(ArrayUtils::Range(c.min, c.max, c.step)), c.expected) << c.min << " " << c.max << " " << c.step;
    }
    EXPECT_EQ(Drain(ArrayUtils::Range(5)), (Ints{0, 1, 2, 3, 4}));
    EXPECT_EQ(Drain(ArrayUtils::Range(-2, 1)), (Ints{-2, -1, 0}));
    // A positive step ends where it would pass the 32-bit limit instead of wrapping below max.
    EXPECT_EQ(CorvelTest::Take(ArrayUtils::Range(2147483600, 2147483647, 40), 3), (Ints{2147483600, 2147483640}));
}

TEST(ArrayUtils, RangeWithAZeroStepIsAnArgumentErrorWhenEnumerated) {
    const auto seq = ArrayUtils::Range(0, 5, 0);  // made without error
    // Getting the enumerator does not fail either; the step is checked at the first MoveNext, once
    // there is a range to walk.
    auto e = seq.GetEnumerator();
    EXPECT_THROW(e.MoveNext(), Engine::ArgumentException);
}

TEST(ArrayUtils, IndexSearches) {
    const Strings aba{"a", "b", "a"};
    EXPECT_EQ(ArrayUtils::FirstIndexOf(aba, "a"), 0);
    EXPECT_EQ(ArrayUtils::LastIndexOf(aba, "a"), 2);
    EXPECT_EQ(ArrayUtils::FirstIndexOf(aba, "x"), -1);
    EXPECT_EQ(ArrayUtils::LastIndexOf(aba, "x"), -1);
    EXPECT_EQ(ArrayUtils::FirstIndexOf(aba, [](const std::string& s) { return s == "b"; }), 1);
    EXPECT_EQ(ArrayUtils::LastIndexOf(Ints{1, 2, 3, 4}, [](int32_t v) { return v < 3; }), 1);
    EXPECT_EQ(Drain(ArrayUtils::IndexesOf(Strings{"a", "b", "a", "a"}, "a")), (Ints{0, 2, 3}));
    EXPECT_EQ(Drain(ArrayUtils::IndexesOf(Ints{1, 2, 3, 4}, [](int32_t v) { return v % 2 == 0; })), (Ints{1, 3}));

    // FirstIndexOf stops at the match; LastIndexOf always reads everything.
    ProbeLog log;
    EXPECT_EQ(ArrayUtils::FirstIndexOf(Probe<int32_t>(&log, {5, 6, 7}), 6), 1);
    EXPECT_EQ(log.reads, 2);
    EXPECT_EQ(ArrayUtils::LastIndexOf(Probe<int32_t>(&log, {6, 6, 7}), 6), 1);
    // The log adds up over both searches: 2 reads from the first and 3 from this one. The match at
    // index 1 cannot be known to be the last until the source has ended.
    EXPECT_EQ(log.reads, 5);
    EXPECT_TRUE(log.AllClosed());
}

TEST(ArrayUtils, IsSameSequence) {
    EXPECT_FALSE(ArrayUtils::IsSameSequence(Ints{1, 2}, Ints{1, 2, 3}));
    EXPECT_FALSE(ArrayUtils::IsSameSequence(Ints{1, 2, 3}, Ints{1, 2}));
    EXPECT_TRUE(ArrayUtils::IsSameSequence(Ints{}, Ints{}));
    EXPECT_TRUE(ArrayUtils::IsSameSequence(Ints{1, 2}, Ints{1, 2}));
    EXPECT_TRUE(ArrayUtils::IsSameSequence(Ints{1, 2}, Ints{2, 3}, [](int32_t a, int32_t b) { return a + 1 == b; }));

    // Both are advanced at every step and both are closed, also when `compare` throws.
    ProbeLog a;
    ProbeLog b;
    // The lambda needs its declared bool result, because a body that only throws would be deduced
    // to return void.
    EXPECT_THROW(ArrayUtils::IsSameSequence(Probe<int32_t>(&a, {1, 2}), Probe<int32_t>(&b, {1, 2}),
                                            [](int32_t, int32_t) -> bool { throw std::runtime_error("compare"); }),
                 std::runtime_error);
    EXPECT_EQ(a.reads, 1);
    EXPECT_EQ(b.reads, 1);
    EXPECT_TRUE(a.AllClosed() && b.AllClosed());
    EXPECT_FALSE(ArrayUtils::IsSameSequence(Probe<int32_t>(&a, {}), Probe<int32_t>(&b, {9})));
    // The first source is empty, yet the second is still read once, taking its count from 1 to 2:
    // without that step, a longer second sequence would go unnoticed.
    EXPECT_EQ(b.reads, 2);
}

TEST(ArrayUtils, InsertAtCases) {
    const Strings abc{"a", "b", "c"};
    struct Case {
        int32_t index;
        Strings expected;
        bool fails;  // after the items have been yielded
    };
    // Index 3 equals the count and appends. Index 5 is found to be too large only when the source
    // ends, so the three items come out before the error. Index -1 matches no position, so nothing
    // is inserted and no error follows.
    const Case cases[] = {
        {0, {"x", "a", "b", "c"}, false}, {2, {"a", "b", "x", "c"}, false}, {3, {"a", "b", "c", "x"}, false},
        {5, {"a", "b", "c"}, true},       {-1, {"a", "b", "c"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Strings out;
        // The sequence is a temporary that is gone after this statement, so the enumerator must
        // itself keep what it needs for the walk.
        auto e = ArrayUtils::InsertAt(abc, "x", c.index).GetEnumerator();
        try {
            while (e.MoveNext()) out.push_back(e.Current());
            EXPECT_FALSE(c.fails);
        } catch (const Engine::ArgumentException& error) {
            EXPECT_TRUE(c.fails);
            EXPECT_STREQ(error.what(), "index 5 more than enumerable");
        }
        EXPECT_EQ(out, c.expected);
    }
    EXPECT_EQ(Drain(ArrayUtils::InsertAt(Strings{}, "x", 0)), (Strings{"x"}));
}

TEST(ArrayUtils, InsertToEndAndStart) {
    EXPECT_EQ(Drain(ArrayUtils::InsertToEnd(Ints{1, 2}, 3)), (Ints{1, 2, 3}));
    EXPECT_EQ(Drain(ArrayUtils::InsertToStart(Ints{1, 2}, 0)), (Ints{0, 1, 2}));

    // InsertToStart opens its source only at the second step.
    ProbeLog log;
    auto e = ArrayUtils::InsertToStart(Probe<int32_t>(&log, {1}), 0).GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(log.opened, 0);
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(log.opened, 1);

    // Abandoning InsertToEnd halfway closes the source, and the element never comes.
    ProbeLog half;
    // Two of the four items are taken, so the enumerator is dropped while the source still has one
    // to give.
    EXPECT_EQ(CorvelTest::Take(ArrayUtils::InsertToEnd(Probe<int32_t>(&half, {1, 2, 3}), 9), 2), (Ints{1, 2}));
    EXPECT_EQ(half.closed, 1);
}

TEST(ArrayUtils, DivideByCount) {
    using Chunks = std::vector<Ints>;
    EXPECT_EQ(Drain(ArrayUtils::DivideByCount(Ints{1, 2, 3, 4, 5, 6, 7}, 3)), (Chunks{{1, 2, 3}, {4, 5, 6}, {7}}));
    // When the count divides the length exactly, no empty chunk follows the last full one.
    EXPECT_EQ(Drain(ArrayUtils::DivideByCount(Ints{1, 2, 3, 4, 5, 6}, 3)), (Chunks{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_TRUE(Drain(ArrayUtils::DivideByCount(Ints{}, 3)).empty());
    // A chunk has to grow with the items read: reserving the full count up front would ask for
    // more than 8 GB.
    EXPECT_EQ(Drain(ArrayUtils::DivideByCount(Ints{1, 2}, 2147483647)), (Chunks{{1, 2}}));

    const auto bad = ArrayUtils::DivideByCount(Ints{1}, 0);  // made without error
    auto e = bad.GetEnumerator();
    try {
        e.MoveNext();
        FAIL();
    } catch (const Engine::ArgumentException& error) {
        EXPECT_STREQ(error.what(), "count can't be less then 1");
    }
}

TEST(ArrayUtils, DivideByFuncGroupsInFirstAppearanceOrder) {
    using Groups = std::vector<std::pair<std::string, Strings>>;
    const auto groups =
        ArrayUtils::DivideByFunc(Strings{"a1", "b1", "a2"}, [](const std::string& s) { return s.substr(0, 1); });
    EXPECT_EQ(Drain(groups), (Groups{{"a", {"a1", "a2"}}, {"b", {"b1"}}}));

    // The whole source is read at the first step; a missing key fails there.
    ProbeLog log;
    auto e = ArrayUtils::DivideByFunc(Probe<int32_t>(&log, {1, 2, 3}), [](int32_t v) { return v % 2; }).GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    // A later item can still belong to the first group, as a2 does above, so no group can be
    // handed out before the source has been read to its end.
    EXPECT_EQ(log.reads, 3);
    EXPECT_TRUE(log.AllClosed());
    const auto missing = ArrayUtils::DivideByFunc(Ints{1}, [](int32_t) { return std::shared_ptr<int>(); });
    auto m = missing.GetEnumerator();
    EXPECT_THROW(m.MoveNext(), Engine::ArgumentNullException);
}

TEST(ArrayUtils, ExceptDropsEveryOccurrence) {
    EXPECT_EQ(Drain(ArrayUtils::Except(Ints{1, 2, 1, 3}, 1)), (Ints{2, 3}));
    EXPECT_EQ(Drain(ArrayUtils::Except(Strings{"a"}, "b")), (Strings{"a"}));
}

TEST(ArrayUtils, ReadOnlyPassThrough) {
    std::list<int32_t> linked{1, 2};
    const auto seq = ArrayUtils::AsReadOnly(linked);
    EXPECT_EQ(seq.TryGetVector(), nullptr);  // no way back to a source
    // Added after the sequence was made, yet it appears in the result: AsReadOnly looks at the
    // list itself instead of a copy, so the list must outlive the sequence.
    linked.push_back(3);
    EXPECT_EQ(Drain(seq), (Ints{1, 2, 3}));
    // A default-constructed Enumerable comes back as a sequence that can be walked and has no
    // items.
    EXPECT_TRUE(Drain(ArrayUtils::AsReadOnlyOrEmpty(Engine::Enumerable<int32_t>())).empty());
    EXPECT_EQ(Drain(ArrayUtils::AsReadOnlyOrEmpty(Engine::Enumerable<int32_t>{4})), (Ints{4}));
    // An indexed list gets the read-only list view.
    const Ints list{7};
    EXPECT_EQ(ArrayUtils::AsReadOnly(list).Count(), 1);
}

// The virtual destructor makes the type polymorphic, which a checked cast down to a derived type
// at run time requires.
struct Base {
    virtual ~Base() = default;
    std::string name;
};
struct Derived : Base {};
struct Other : Base {};

TEST(ArrayUtils, CastAndSelectOfType) {
    auto a = std::make_shared<Derived>();
    auto b = std::make_shared<Derived>();
    auto other = std::make_shared<Other>();
    const std::vector<std::shared_ptr<Base>> items{a, nullptr, b};
    const auto cast = Drain(ArrayUtils::Cast<std::shared_ptr<Derived>>(items));
    EXPECT_EQ(cast, (std::vector<std::shared_ptr<Derived>>{a, nullptr, b}));

    const std::vector<std::shared_ptr<Base>> mixed{a, other, b};
    std::vector<std::shared_ptr<Derived>> before;
    auto e = ArrayUtils::Cast<std::shared_ptr<Derived>>(mixed).GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), a);
    // The cast is made item by item: the first one has already been delivered when the second, an
    // Other, turns out not to be a Derived.
    EXPECT_THROW(e.MoveNext(), Engine::InvalidCastException);

    const std::vector<std::shared_ptr<Base>> all{a, nullptr, other, b};
    // Null has no type to match and is dropped here, whereas Cast passes it through as null.
    EXPECT_EQ(Drain(ArrayUtils::SelectOfType<std::shared_ptr<Derived>>(all)),
              (std::vector<std::shared_ptr<Derived>>{a, b}));
    EXPECT_EQ(Drain(ArrayUtils::SelectOfType<std::shared_ptr<Other>>(all)),
              (std::vector<std::shared_ptr<Other>>{other}));
}

// Adds nothing to Component. One node carries two of them, so one can be destroyed while the other
// stays alive.
class Marker : public Engine::Component {};

TEST(ArrayUtils, SelectNotNullSkipsMissingAndDestroyedObjects) {
    Engine::TestPlayer player;
    auto& node = Engine::SceneNode::Create("n");
    const Engine::Ref<Marker> alive(&node.AddComponent<Marker>());
    const Engine::Ref<Marker> dead(&node.AddComponent<Marker>());
    Corvel::Utils::EngineObjectUtils::DestroySelf(dead, true);
    const std::vector<Engine::Ref<Marker>> refs{alive, Engine::Ref<Marker>(), dead};
    const auto kept = Drain(ArrayUtils::SelectNotNull(refs));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].get(), alive.get());

    // With a selector the test is a plain reference test: a destroyed object is kept.
    const auto selected = Drain(ArrayUtils::SelectNotNull(Ints{0, 1, 2}, [&](int32_t i) { return refs[size_t(i)]; }));
    ASSERT_EQ(selected.size(), 2u);
    // The second result is refs[2], the destroyed one; only the missing reference at index 1 was
    // dropped. The form without a selector, above, drops both.
    EXPECT_TRUE(selected[1].IsDestroyed());

    auto x = std::make_shared<int>(1);
    EXPECT_EQ(Drain(ArrayUtils::SelectNotNull(std::vector<std::shared_ptr<int>>{nullptr, x})),
              (std::vector<std::shared_ptr<int>>{x}));
}

// Every lazy operator over one probed source: made without reading, closed when it ends,
// when it is abandoned after two items (InsertToStart opens its source at the second),
// and when the source fails.
TEST(ArrayUtils, LazyOperatorsCloseTheirSources) {
    using Make = std::function<Engine::Enumerable<int32_t>(Engine::Enumerable<int32_t>)>;
    const auto keepAll = [](int32_t) { return true; };
    // Each entry is set up to yield at least two numbers from 1, 2, 3, because the loop below
    // takes two: the filters keep everything and Except removes a 99 that is not there.
    // DivideByCount makes chunks of one and unwraps them again, so that it fits the common
    // signature.
    const std::pair<const char*, Make> operators[] = {
        {"AsReadOnly", [](auto s) { return ArrayUtils::AsReadOnly(s); }},
        {"AsReadOnlyOrEmpty", [](auto s) { return ArrayUtils::AsReadOnlyOrEmpty(s); }},
        {"Cast", [](auto s) { return ArrayUtils::Cast<int32_t>(s); }},
        {"SelectOfType", [](auto s) { return ArrayUtils::SelectOfType<int32_t>(s); }},
        {"SelectNotNull", [](auto s) { return ArrayUtils::SelectNotNull(s); }},
        {"SelectNotNull selector", [](auto s) { return ArrayUtils::SelectNotNull(s, [](int32_t v) { return v; }); }},
        {"Except", [](auto s) { return ArrayUtils::Except(s, 99); }},
        {"IndexesOf", [keepAll](auto s) { return ArrayUtils::IndexesOf(s, keepAll); }},
        {"InsertToEnd", [](auto s) { return ArrayUtils::InsertToEnd(s, 9); }},
        {"InsertToStart", [](auto s) { return ArrayUtils::InsertToStart(s, 9); }},
        {"InsertAt", [](auto s) { return ArrayUtils::InsertAt(s, 9, 1); }},
        {"DivideByCount",
         [](auto s) { return LinqReplacement::Select(ArrayUtils::DivideByCount(s, 1), [](auto& c) { return c[0]; }); }},
        {"Where", [keepAll](auto s) { return LinqReplacement::Where(s, keepAll); }},
        {"Select", [](auto s) { return LinqReplacement::Select(s, [](int32_t v) { return v; }); }},
        {"SelectMany", [](auto s) { return LinqReplacement::SelectMany(s, [](int32_t v) { return Ints{v}; }); }},
        {"TakeWhile", [keepAll](auto s) { return LinqReplacement::TakeWhile(s, keepAll); }},
        {"Distinct", [](auto s) { return LinqReplacement::Distinct(s); }},
        {"Except sequences", [](auto s) { return LinqReplacement::Except(s, Ints{99}); }},
        {"Union", [](auto s) { return LinqReplacement::Union(s, Ints{}); }},
    };
    for (const auto& [name, make] : operators) {
        SCOPED_TRACE(name);
        ProbeLog log;
        const auto seq = make(Probe<int32_t>(&log, {1, 2, 3}));
        EXPECT_EQ(log.opened, 0);
        EXPECT_FALSE(Drain(seq).empty());
        EXPECT_EQ(CorvelTest::Take(seq, 2).size(), 2u);
        // Drain and Take each open the source once, so one sequence can be walked again and starts
        // over each time.
        EXPECT_EQ(log.opened, 2);
        EXPECT_TRUE(log.AllClosed());

        ProbeLog failing;
        auto e = make(Probe<int32_t>(&failing, {1, 2, 3}, 2)).GetEnumerator();
        // Loops until the error because the operators reach the failing read after different
        // numbers of steps: InsertToStart first yields its own 9, while DivideByFunc-style
        // grouping is not among the entries.
        EXPECT_THROW(while (e.MoveNext()){}, ProbeError);
        EXPECT_EQ(failing.opened, 1);
        EXPECT_TRUE(failing.AllClosed());
    }
}

}  // namespace ArrayUtilsSequencesTests
