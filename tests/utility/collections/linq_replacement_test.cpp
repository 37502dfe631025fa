/*
 * Pins down how the LinqReplacement operators read, close and fail, plus two ArrayUtils calls. In
 * the laziness and closing tests a Probe wraps the items, the operator wraps the probe, and Drain,
 * Take or hand-made MoveNext calls pull items through while a ProbeLog counts openings, closings
 * and reads. Probes hold a raw pointer to their log and write to it even when destroyed, so a log
 * must be declared before the enumerators that use it. Where order of closing matters, several
 * logs append to one shared closings vector.
 */
#include "utility/collections/linq_replacement.h"

#include "engine/lang/any.h"
#include "engine/lang/shared_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "utility/collections/array_utils.h"
#include "utility/collections/probe_sequence.h"

namespace LinqReplacementTests {

using Corvel::Utils::ArrayUtils;
using Corvel::Utils::EmptyListException;
using Corvel::Utils::LinqReplacement;
using CorvelTest::Drain;
using CorvelTest::Probe;
using CorvelTest::ProbeError;
using CorvelTest::ProbeLog;
using Ints = std::vector<int32_t>;
using Strings = std::vector<std::string>;

// NaN is unequal to itself, so expectations that involve it go through a size or std::isnan and
// not through plain equality.
const float kFloatNaN = std::numeric_limits<float>::quiet_NaN();

// ---------------------------------------------------------------- lazy operators

TEST(LinqReplacement, LazyOperatorsReadNothingWhenMade) {
    ProbeLog log;
    int calls = 0;
    // The predicate and both selectors share one counter, so a single zero later shows that none
    // of them ran.
    const auto isOdd = [&calls](int32_t v) {
        ++calls;
        return v % 2 != 0;
    };
    const auto source = Probe<int32_t>(&log, {1, 2, 3});
    const auto where = LinqReplacement::Where(source, isOdd);
    // The comma operator bumps the counter first and then yields the doubled value.
    const auto select = LinqReplacement::Select(source, [&calls](int32_t v) { return ++calls, v * 2; });
    const auto many = LinqReplacement::SelectMany(source, [&calls](int32_t v) { return ++calls, Ints{v}; });
    const auto take = LinqReplacement::TakeWhile(source, isOdd);
    const auto distinct = LinqReplacement::Distinct(source);
    const auto except = LinqReplacement::Except(source, source);
    const auto joined = LinqReplacement::Union(source, source);
    // A probe counts an opening in its cursor's constructor, so zero means that building these
    // seven sequences did not even create an enumerator on the source.
    EXPECT_EQ(log.opened, 0);
    EXPECT_EQ(calls, 0);

    // Drain's enumerator is destroyed on return, so two passes over three items give two openings,
    // six calls and balanced closings although `where` itself is still alive.
    EXPECT_EQ(Drain(where), (Ints{1, 3}));
    EXPECT_EQ(Drain(where), (Ints{1, 3}));
    EXPECT_EQ(calls, 6);  // once per item read, per enumeration
    EXPECT_EQ(log.opened, 2);
    EXPECT_TRUE(log.AllClosed());
}

TEST(LinqReplacement, MissingSourceFailsAtTheFirstStep) {
    // A default-constructed Enumerable stands for a missing sequence, which is an error to read;
    // an empty one simply ends.
    const Engine::Enumerable<int32_t> missing;
    const auto where = LinqReplacement::Where(missing, [](int32_t) { return true; });
    const auto joined = LinqReplacement::Union(Engine::Enumerable<int32_t>{1}, missing);
    // GetEnumerator must succeed even here, because the error belongs to MoveNext.
    auto e = where.GetEnumerator();
    EXPECT_THROW(e.MoveNext(), Engine::NullReferenceException);
    auto u = joined.GetEnumerator();
    // The one item of the present source still comes through; the second step moves on to the
    // missing one and fails there.
    ASSERT_TRUE(u.MoveNext());
    EXPECT_THROW(u.MoveNext(), Engine::NullReferenceException);
}

TEST(LinqReplacement, WhereWithPositionCountsEveryItemRead) {
    const Strings letters{"a", "b", "c", "d"};
    // Positions start at zero, so "b" at 1 and "d" at 3 pass.
    const auto odd = LinqReplacement::Where(letters, [](const std::string&, int32_t i) { return i % 2 == 1; });
    EXPECT_EQ(Drain(odd), (Strings{"b", "d"}));

    std::vector<int32_t> positions;
    // The position advances for rejected items too: 5, 6 and 7 are refused at 0 to 2, and 8 and 9
    // arrive at 3 and 4. Counting accepted items instead would record 0, 0, 0, 0, 1.
    const auto late = LinqReplacement::Where(Ints{5, 6, 7, 8, 9}, [&positions](int32_t v, int32_t i) {
        positions.push_back(i);
        return v >= 8;
    });
    EXPECT_EQ(Drain(late), (Ints{8, 9}));
    EXPECT_EQ(positions, (Ints{0, 1, 2, 3, 4}));
}

TEST(LinqReplacement, SelectOverEmptyNeverCallsTheSelector) {
    int calls = 0;
    const auto seq = LinqReplacement::Select(Ints{}, [&calls](int32_t v) { return ++calls, std::to_string(v); });
    EXPECT_TRUE(Drain(seq).empty());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Drain(LinqReplacement::Select(Ints{1, 2}, [](int32_t v) { return std::to_string(v); })),
              (Strings{"1", "2"}));
}

TEST(LinqReplacement, SelectManyFlattensInOrder) {
    // Item 2 maps to an empty inner sequence, which adds nothing and must not end the whole
    // enumeration with an error.
    const auto seq = LinqReplacement::SelectMany(Ints{1, 2}, [](int32_t v) { return v == 1 ? Ints{1, 2} : Ints{}; });
    EXPECT_EQ(Drain(seq), (Ints{1, 2}));

    // A missing inner sequence fails at the step that reaches its outer item.
    const auto missing = LinqReplacement::SelectMany(
        Ints{1, 2}, [](int32_t v) { return v == 1 ? Engine::Enumerable<int32_t>{7} : Engine::Enumerable<int32_t>(); });
    // Outer item 1 supplies the 7. The second step exhausts that inner sequence, reads outer item
    // 2 and meets its missing inner sequence.
    auto e = missing.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 7);
    EXPECT_THROW(e.MoveNext(), Engine::NullReferenceException);
}

TEST(LinqReplacement, SelectManyClosesInnerThenOuterOnAbandon) {
    std::vector<const ProbeLog*> closings;
    ProbeLog outer;
    ProbeLog inner;
    // Both logs write to the same vector, which turns two separate closing counts into one ordered
    // record.
    outer.closings = &closings;
    inner.closings = &closings;
    const auto seq = LinqReplacement::SelectMany(Probe<int32_t>(&outer, {1, 2}), [&inner](int32_t) {
        return Probe<int32_t>(&inner, {10, 20, 30});
    });
    // Take checks its count before calling MoveNext, so it asks for two items and no third; that
    // is why one outer and two inner reads are expected below.
    EXPECT_EQ(CorvelTest::Take(seq, 2), (Ints{10, 20}));
    EXPECT_EQ(closings, (std::vector<const ProbeLog*>{&inner, &outer}));
    EXPECT_EQ(outer.reads, 1);
    EXPECT_EQ(inner.reads, 2);

    // An inner sequence that ends is closed before the next outer item is read.
    closings.clear();
    // Two outer items with three inner items each make six. The outer source closes last because
    // it has to be asked once more to learn that it has ended.
    EXPECT_EQ(Drain(seq).size(), 6u);
    EXPECT_EQ(closings, (std::vector<const ProbeLog*>{&inner, &inner, &outer}));
}

TEST(LinqReplacement, ErrorsCloseEveryOpenSource) {
    ProbeLog outer;
    ProbeLog inner;
    // With failAt 1 the inner probe delivers 10, then throws on its next step in place of
    // delivering 20.
    const auto seq = LinqReplacement::SelectMany(Probe<int32_t>(&outer, {1, 2}), [&inner](int32_t) {
        return Probe<int32_t>(&inner, {10, 20}, 1);
    });
    auto e = seq.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_THROW(e.MoveNext(), ProbeError);
    // The enumerator `e` is still in scope here, so both closings must come from the failing step
    // itself and not from the enumerator's destruction.
    EXPECT_TRUE(outer.AllClosed());
    EXPECT_TRUE(inner.AllClosed());

    ProbeLog log;
    const auto failing = LinqReplacement::Select(Probe<int32_t>(&log, {1, 2, 3}), [](int32_t v) {
        if (v == 2) throw std::invalid_argument("selector");
        return v;
    });
    // Item 1 passes and item 2 makes the selector throw, with the probe itself working normally.
    auto f = failing.GetEnumerator();
    ASSERT_TRUE(f.MoveNext());
    EXPECT_THROW(f.MoveNext(), std::invalid_argument);
    EXPECT_TRUE(log.AllClosed());
    // An enumerator that has thrown is finished: another step reports the end and does not resume
    // at item 3.
    EXPECT_FALSE(f.MoveNext());
}

TEST(LinqReplacement, WhereSelectChainsKeepTheLazyRules) {
    // Where and Select over one another, run by ToArray or enumerated, read nothing when
    // made and close their source at the end, on abandon and on error.
    ProbeLog log;
    int calls = 0;
    // Of 1, 2, 3, 4 the filter drops 2, so the chain yields 10 and 30 and then throws when the
    // selector reaches 4. Failing at the last item lets the same chain serve the error path and
    // the abandon path.
    const auto chain = LinqReplacement::Select(
        LinqReplacement::Where(Probe<int32_t>(&log, {1, 2, 3, 4}), [&calls](int32_t v) { return ++calls, v != 2; }),
        [&calls](int32_t v) {
            ++calls;
            if (v == 4) throw std::invalid_argument("selector");
            return v * 10;
        });
    // A second Where on top gives a Where over Select over Where; 10 and 30 both pass its test.
    const auto firstTwo = LinqReplacement::Where(chain, [](int32_t v) { return v < 40; });
    EXPECT_EQ(log.opened, 0);
    EXPECT_EQ(calls, 0);

    // The error discards the 10 and 30 already gathered; the caller gets the exception and no
    // partial array.
    EXPECT_THROW(LinqReplacement::ToArray(chain), std::invalid_argument);
    EXPECT_EQ(log.opened, 1);
    EXPECT_TRUE(log.AllClosed());

    auto e = firstTwo.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 10);
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 30);
    // Assigning an empty enumerator destroys the running one and with it the probe cursor, which
    // is what closes the source.
    e = {};  // abandoned before the failing item
    // The log is not reset between the two runs, so this is one opening by ToArray plus one by
    // `e`.
    EXPECT_EQ(log.opened, 2);
    EXPECT_TRUE(log.AllClosed());

    // A log of its own keeps the normal end of a chain apart from the error and abandon counts
    // above.
    ProbeLog ending;
    EXPECT_EQ(LinqReplacement::ToArray(LinqReplacement::Select(
                  LinqReplacement::Where(Probe<int32_t>(&ending, {1, 2, 3}), [](int32_t v) { return v != 2; }),
                  [](int32_t v) { return v * 10; })),
              (Ints{10, 30}));
    EXPECT_EQ(ending.opened, 1);
    EXPECT_TRUE(ending.AllClosed());
}

TEST(LinqReplacement, TakeWhileStopsReadingAtTheFirstFailure) {
    ProbeLog log;
    const auto seq = LinqReplacement::TakeWhile(Probe<int32_t>(&log, {1, 2, 5, 1}), [](int32_t v) { return v < 3; });
    auto e = seq.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    ASSERT_TRUE(e.MoveNext());
    EXPECT_FALSE(e.MoveNext());
    // Items 1 and 2 pass and 5 has to be read to be rejected, which makes three reads; the
    // trailing 1 stays unread although it would pass.
    EXPECT_EQ(log.reads, 3);
    // `e` is still alive, so the source is closed by the step that returned false.
    EXPECT_TRUE(log.AllClosed());
}

TEST(LinqReplacement, DistinctKeepsFirstAppearances) {
    const auto seq = LinqReplacement::Distinct(Strings{"a", "b", "a", "c", "b"});
    EXPECT_EQ(Drain(seq), (Strings{"a", "b", "c"}));
    // Each enumeration builds its own seen list.
    EXPECT_EQ(Drain(seq), (Strings{"a", "b", "c"}));
    // Two NaN values count as duplicates here, although == calls them unequal: {NaN, 1, NaN} keeps
    // two items. The size is compared because a vector holding NaN does not equal itself.
    EXPECT_EQ(Drain(LinqReplacement::Distinct(std::vector<float>{kFloatNaN, 1, kFloatNaN})).size(), 2u);
}

TEST(LinqReplacement, ExceptKeepsRepeatsAndSnapshotsSecondPerEnumeration) {
    // Repeats in the first sequence survive unless the second holds them: both 2s go here, while
    // {1, 1} against nothing stays {1, 1}. A set difference would return one 1.
    EXPECT_EQ(Drain(LinqReplacement::Except(Ints{1, 2, 2, 3}, Ints{2})), (Ints{1, 3}));
    EXPECT_EQ(Drain(LinqReplacement::Except(Ints{1, 1}, Ints{})), (Ints{1, 1}));

    // Shared ownership lets the test change the list after the operator is made; the 3 pushed
    // later is removed too, which leaves 2.
    auto second = std::make_shared<Ints>(Ints{1});
    const auto seq = LinqReplacement::Except(Ints{1, 2, 3}, second);
    second->push_back(3);
    EXPECT_EQ(Drain(seq), (Ints{2}));

    // A missing `second` is the argument error at the first step; a missing `first`
    // fails right after `second` has been copied.
    auto noSecond = LinqReplacement::Except(Ints{1}, Engine::Enumerable<int32_t>()).GetEnumerator();
    EXPECT_THROW(noSecond.MoveNext(), Engine::ArgumentNullException);
    // Probing the second sequence proves the order: one read and a balanced closing show that it
    // was consumed and released before the missing first one raised its error.
    ProbeLog log;
    auto noFirst = LinqReplacement::Except(Engine::Enumerable<int32_t>(), Probe<int32_t>(&log, {1})).GetEnumerator();
    EXPECT_THROW(noFirst.MoveNext(), Engine::NullReferenceException);
    EXPECT_EQ(log.reads, 1);
    EXPECT_TRUE(log.AllClosed());
}

TEST(LinqReplacement, UnionConcatenatesOneSourceAtATime) {
    // The shared 2 appears twice, since this is plain concatenation and removes no duplicates.
    EXPECT_EQ(Drain(LinqReplacement::Union(Ints{1, 2}, Ints{2, 3})), (Ints{1, 2, 2, 3}));

    std::vector<const ProbeLog*> closings;
    ProbeLog first;
    ProbeLog second;
    first.closings = &closings;
    second.closings = &closings;
    const auto seq = LinqReplacement::Union(Probe<int32_t>(&first, {1}), Probe<int32_t>(&second, {2, 3}));
    // Abandoning after one item closes `first` and leaves `second` unopened.
    EXPECT_EQ(CorvelTest::Take(seq, 1), (Ints{1}));
    EXPECT_EQ(second.opened, 0);
    // The closings vector is not cleared, so its first entry stems from the one-item run above;
    // this run adds `first`, then `second`.
    EXPECT_EQ(CorvelTest::Take(seq, 2), (Ints{1, 2}));
    // `first` ended and was closed before `second` was opened; abandoning closes `second`.
    EXPECT_EQ(closings, (std::vector<const ProbeLog*>{&first, &first, &second}));
}

TEST(LinqReplacement, SourcesOfEveryKind) {
    const std::list<int32_t> linked{3, 1, 2};
    EXPECT_EQ(Drain(LinqReplacement::Where(linked, [](int32_t v) { return v != 1; })), (Ints{3, 2}));
    auto shared = std::make_shared<Ints>(Ints{4});
    const auto seq = LinqReplacement::Select(shared, [](int32_t v) { return v + 1; });
    shared->push_back(5);  // shared, not copied
    EXPECT_EQ(Drain(seq), (Ints{5, 6}));
    // A borrowed vector must outlive every sequence made from it, unlike the shared one above,
    // which the sequence helps keep alive.
    Ints borrowed{1};
    const auto view = LinqReplacement::Select(borrowed, [](int32_t v) { return v; });
    borrowed.push_back(2);  // an lvalue vector is borrowed and read as it is now
    EXPECT_EQ(Drain(view), (Ints{1, 2}));
}

TEST(LinqReplacement, CallbacksThatGrowTheirListReadTheirOwnItem) {
    // Each callback appends to the list it walks (which moves the list's storage) before
    // it reads its argument; the operators hand it a copy, never a reference into the list.
    using Callback = std::function<bool(const std::string&)>;
    using Walk = std::function<void(const std::shared_ptr<Strings>&, const Callback&)>;
    // The walks are generic lambdas that receive the shared pointer: passing *list borrows the
    // vector, passing list shares it. One callback type serves as predicate, selector and key
    // function, and each operator has its own row so that a failure names it.
    const struct {
        const char* name;
        Walk walk;
    } cases[] = {
        {"Where over a borrowed list",
         [](const auto& list, const Callback& f) { Drain(LinqReplacement::Where(*list, f)); }},
        {"Where over a shared list",
         [](const auto& list, const Callback& f) { Drain(LinqReplacement::Where(list, f)); }},
        {"Select", [](const auto& list, const Callback& f) { Drain(LinqReplacement::Select(*list, f)); }},
        {"TakeWhile", [](const auto& list, const Callback& f) { Drain(LinqReplacement::TakeWhile(*list, f)); }},
        {"First", [](const auto& list, const Callback& f) { LinqReplacement::First(*list, f); }},
        {"Any", [](const auto& list, const Callback& f) { LinqReplacement::Any(*list, f); }},
        {"Count", [](const auto& list, const Callback& f) { LinqReplacement::Count(*list, f); }},
        {"MinElement", [](const auto& list, const Callback& f) { ArrayUtils::MinElement(*list, f); }},
        {"ToUniqueDictionary", [](const auto& list, const Callback& f) { ArrayUtils::ToUniqueDictionary(*list, f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A long string keeps its text in a heap block of its own, so a stale reference would not
        // pass by luck through characters stored inside the string object.
        auto list = std::make_shared<Strings>(Strings{"an item too long to be stored inline"});
        // Dropping spare capacity makes the next push_back reallocate; with room left over, the
        // storage would stay put and the case would prove nothing.
        list->shrink_to_fit();
        std::vector<std::string> seen;
        c.walk(list, [&](const std::string& item) {
            // The append has to come before `item` is used, and happens on the first call alone so
            // that a walk which sees new items can still end.
            if (seen.empty()) list->push_back("appended by the callback");
            seen.push_back(item);
            return true;
        });
        ASSERT_FALSE(seen.empty());
        // Just the first item is checked, because the operators differ in how far they walk: First
        // and Any stop once the callback returns true.
        EXPECT_EQ(seen.front(), "an item too long to be stored inline");
    }
}

// ---------------------------------------------------------------- element queries

TEST(LinqReplacement, FirstOfEmptyOrMissingIsTheEmptySequenceError) {
    // The explicit try block checks the message as well as the type, and catches
    // InvalidOperationException to hold First to that engine type; FAIL covers the case where
    // nothing is thrown.
    try {
        LinqReplacement::First(Ints{});
        FAIL();
    } catch (const Engine::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "The source sequence is empty");
    }
    // For First a missing source gives the same error as an empty one, unlike Where and Union,
    // which raise the null-reference error.
    EXPECT_THROW(LinqReplacement::First(Engine::Enumerable<int32_t>()), EmptyListException);
    EXPECT_THROW(LinqReplacement::First(Engine::Enumerable<int32_t>(), [](int32_t) { return true; }),
                 EmptyListException);
    // Items without a match also count as an empty sequence.
    EXPECT_THROW(LinqReplacement::First(Ints{1, 3}, [](int32_t v) { return v % 2 == 0; }), EmptyListException);
    EXPECT_EQ(LinqReplacement::First(Ints{1, 4, 6}, [](int32_t v) { return v % 2 == 0; }), 4);

    // The default is the item type's own: 0 for integers, null for shared pointers. A caller
    // cannot tell a found 0 from no match.
    EXPECT_EQ(LinqReplacement::FirstOrDefault(Ints{}), 0);
    EXPECT_EQ(LinqReplacement::FirstOrDefault(std::vector<std::shared_ptr<int>>{}), nullptr);
    EXPECT_EQ(LinqReplacement::FirstOrDefault(Ints{1, 3}, [](int32_t v) { return v % 2 == 0; }), 0);

    ProbeLog log;
    EXPECT_EQ(LinqReplacement::First(Probe<int32_t>(&log, {7, 8, 9})), 7);
    EXPECT_EQ(log.reads, 1);
    EXPECT_TRUE(log.AllClosed());
}

TEST(LinqReplacement, LastWalksEverything) {
    EXPECT_EQ(LinqReplacement::Last(Ints{1, 2, 3}), 3);
    int calls = 0;
    // The answer 3 is known at the third item, but the fourth must still be tested, hence four
    // calls.
    EXPECT_EQ(LinqReplacement::Last(Ints{1, 2, 3, 4}, [&calls](int32_t v) { return ++calls, v % 2 != 0; }), 3);
    EXPECT_EQ(calls, 4);
    EXPECT_THROW(LinqReplacement::Last(Ints{}), EmptyListException);
    EXPECT_THROW(LinqReplacement::Last(Ints{2}, [](int32_t v) { return v > 5; }), EmptyListException);
    EXPECT_EQ(LinqReplacement::LastOrDefault(Ints{}), 0);
    EXPECT_EQ(LinqReplacement::LastOrDefault(Ints{1, 2, 3}, [](int32_t v) { return v < 3; }), 2);
}

TEST(LinqReplacement, ElementAtCases) {
    const Strings abc{"a", "b", "c"};
    struct Case {
        int32_t index;
        const char* item;     // null: out of range
        const char* message;  // of ElementAt's argument error
    };
    // Messages are compared letter for letter, so rewording the error breaks this table. The
    // smallest int32 is included because it has no positive counterpart, an edge for any
    // arithmetic on the index.
    const Case cases[] = {
        {0, "a", nullptr},
        {1, "b", nullptr},
        {2, "c", nullptr},
        {3, nullptr, "no elemenet at 3"},
        {-1, nullptr, "no elemenet at -1"},
        {std::numeric_limits<int32_t>::min(), nullptr, "no elemenet at -2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        if (c.item != nullptr) {
            EXPECT_EQ(LinqReplacement::ElementAt(abc, c.index), c.item);
            EXPECT_EQ(LinqReplacement::ElementAtOrDefault(abc, c.index), c.item);
            continue;
        }
        EXPECT_EQ(LinqReplacement::ElementAtOrDefault(abc, c.index), "");
        // EXPECT_THROW would check the type alone; catching by hand gives access to the text.
        try {
            LinqReplacement::ElementAt(abc, c.index);
            ADD_FAILURE() << "no error";
        } catch (const Engine::ArgumentException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // The error comes after the whole sequence has been read, also for a negative index.
    ProbeLog log;
    EXPECT_THROW(LinqReplacement::ElementAt(Probe<int32_t>(&log, {1, 2}), -1), Engine::ArgumentException);
    EXPECT_EQ(log.reads, 2);
    EXPECT_TRUE(log.AllClosed());
}

// ---------------------------------------------------------------- tests

TEST(LinqReplacement, AnyAllContains) {
    EXPECT_FALSE(LinqReplacement::Any(Ints{}));
    // With no items there is nothing to refute the claim, so All is true even for a predicate that
    // rejects everything.
    EXPECT_TRUE(LinqReplacement::All(Ints{}, [](int32_t) { return false; }));
    EXPECT_TRUE(LinqReplacement::Any(Ints{1, 2}, [](int32_t v) { return v == 2; }));
    EXPECT_FALSE(LinqReplacement::All(Ints{1, 2}, [](int32_t v) { return v == 2; }));

    const auto item = std::make_shared<int>(1);
    const std::vector<std::shared_ptr<int>> withMissing{item, nullptr};
    // Null is a legal value to search for and matches a null item.
    EXPECT_TRUE(LinqReplacement::Contains(withMissing, nullptr));
    EXPECT_TRUE(LinqReplacement::Contains(withMissing, item));
    EXPECT_FALSE(LinqReplacement::Contains(withMissing, std::make_shared<int>(1)));  // identity
    EXPECT_TRUE(LinqReplacement::Contains(Strings{"x", "y"}, "y"));

    ProbeLog log;
    EXPECT_TRUE(LinqReplacement::Any(Probe<int32_t>(&log, {1, 2, 3})));
    // Without a predicate, one successful step settles the answer, so items 2 and 3 stay unread.
    EXPECT_EQ(log.reads, 1);
    EXPECT_TRUE(log.AllClosed());
}

TEST(LinqReplacement, SequenceEqualCases) {
    struct Case {
        Ints first;
        Ints second;
        bool equal;
    };
    // Prefixes are tried in both directions, because a comparison that watches just one side for
    // its end would call one of them equal.
    const Case cases[] = {
        {{1, 2}, {1, 2, 3}, false}, {{1, 2, 3}, {1, 2}, false}, {{}, {}, true},
        {{1, 2}, {1, 2}, true},     {{1, 2}, {2, 1}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(LinqReplacement::SequenceEqual(c.first, c.second), c.equal);

    // The second is closed before the first.
    std::vector<const ProbeLog*> closings;
    ProbeLog a;
    ProbeLog b;
    a.closings = &closings;
    b.closings = &closings;
    // The mismatch comes at the second items, 2 against 3, so this checks the closing order on the
    // early exit.
    EXPECT_FALSE(LinqReplacement::SequenceEqual(Probe<int32_t>(&a, {1, 2}), Probe<int32_t>(&b, {1, 3})));
    EXPECT_EQ(closings, (std::vector<const ProbeLog*>{&b, &a}));
}

// ---------------------------------------------------------------- aggregates

TEST(LinqReplacement, CountAndAggregate) {
    EXPECT_EQ(LinqReplacement::Count(Ints{1, 2, 3, 4}, [](int32_t v) { return v % 2 == 0; }), 2);
    ProbeLog log;
    EXPECT_EQ(LinqReplacement::Count(Probe<int32_t>(&log, {1, 2, 3})), 3);
    // A probe is opened through a factory, and the count is found by walking it: three items,
    // three reads.
    EXPECT_EQ(log.reads, 3);
    // The fold runs from the left with the accumulator first: 10 - 1 = 9, 9 - 2 = 7, 7 - 3 = 4.
    // Swapped arguments would give -8.
    EXPECT_EQ(LinqReplacement::Aggregate(Ints{1, 2, 3}, 10, [](int32_t acc, int32_t v) { return acc - v; }), 4);
    // With no items the seed comes back untouched, and its type may differ from the item type.
    EXPECT_EQ(LinqReplacement::Aggregate(Ints{}, std::string("s"), [](std::string a, int32_t) { return a + "!"; }),
              "s");
}

TEST(LinqReplacement, SumWrapsAndAddsInOrder) {
    // The sum must wrap to the smallest int32; a plain signed addition would overflow, which
    // standard C++ leaves undefined.
    EXPECT_EQ(LinqReplacement::Sum(Ints{2147483647, 1}), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(LinqReplacement::Sum(Ints{}), 0);
    EXPECT_EQ(LinqReplacement::Sum(Strings{"ab", "c"}, [](const std::string& s) { return int32_t(s.size()); }), 3);
    // In single precision, in order: 1e8 + 1 + 1 stays 1e8, while 1 + 1 + 1e8 does not.
    EXPECT_EQ(LinqReplacement::Sum(std::vector<float>{1e8f, 1, 1}), 1e8f);
    EXPECT_EQ(LinqReplacement::Sum(std::vector<float>{1, 1, 1e8f}), 100000002.0f);
    // The selector's type decides the type of the sum: 0.5 + 1.0 is added as float, not cut back
    // to int.
    EXPECT_EQ(LinqReplacement::Sum(Ints{1, 2}, [](int32_t v) { return v * 0.5f; }), 1.5f);
}

TEST(LinqReplacement, Average) {
    EXPECT_EQ(LinqReplacement::Average(std::vector<float>{1, 2}), 1.5f);
    // No items means an error, not the NaN that dividing zero by zero would give.
    EXPECT_THROW(LinqReplacement::Average(std::vector<float>{}), EmptyListException);
    int calls = 0;
    // The mean is 9 / 3, and three calls show that the selector runs once per item, with no second
    // pass for the count.
    EXPECT_EQ(LinqReplacement::Average(Ints{1, 2, 6}, [&calls](int32_t v) { return ++calls, float(v); }), 3.0f);
    EXPECT_EQ(calls, 3);
    EXPECT_THROW(LinqReplacement::Average(Ints{}, [](int32_t v) { return float(v); }), EmptyListException);
}

TEST(LinqReplacement, MaxAndMinNaNRules) {
    struct Case {
        std::vector<float> values;
        float max;
        float min;
    };
    // A comparison with NaN is false: NaN stays only when it comes first.
    const Case cases[] = {
        {{kFloatNaN, 5}, kFloatNaN, kFloatNaN}, {{5, kFloatNaN}, 5, 5}, {{3, kFloatNaN, 7, 1}, 7, 1},
        {{kFloatNaN}, kFloatNaN, kFloatNaN},    {{-0.0f, 2}, 2, -0.0f},
    };
    // Two NaNs have to count as a match here, or the rows that expect NaN could not pass. Zeros of
    // either sign match as well.
    const auto same = [](float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
    for (const Case& c : cases) {
        EXPECT_TRUE(same(LinqReplacement::Max(c.values), c.max));
        // The identity selector holds the overload with a selector to the same NaN rules as the
        // plain one.
        EXPECT_TRUE(same(LinqReplacement::Max(c.values, [](float v) { return v; }), c.max));
        EXPECT_TRUE(same(LinqReplacement::Min(c.values, [](float v) { return v; }), c.min));
    }
    EXPECT_EQ(LinqReplacement::Max(Ints{3, 7, 7}), 7);
    EXPECT_EQ(LinqReplacement::Min(Ints{2, -1, -1}, [](int32_t v) { return v; }), -1);
    EXPECT_THROW(LinqReplacement::Max(Ints{}), EmptyListException);
    EXPECT_THROW(LinqReplacement::Max(Ints{}, [](int32_t v) { return float(v); }), EmptyListException);
    EXPECT_THROW(LinqReplacement::Min(Ints{}, [](int32_t v) { return v; }), EmptyListException);
}

TEST(LinqReplacement, EagerOperatorsCloseTheSourceWhenACallbackThrows) {
    ProbeLog log;
    const auto source = Probe<int32_t>(&log, {1, 2, 3});
    // Returning false for item 1 keeps each operator reading, so the throw at item 2 happens in
    // the middle of an open enumeration.
    const auto boom = [](int32_t v) -> bool {
        if (v == 2) throw std::invalid_argument("predicate");
        return false;
    };
    EXPECT_THROW(LinqReplacement::Any(source, boom), std::invalid_argument);
    EXPECT_THROW(LinqReplacement::Count(source, boom), std::invalid_argument);
    EXPECT_THROW(LinqReplacement::LastOrDefault(source, boom), std::invalid_argument);
    // One opening for each of the three calls: the same source is opened afresh every time.
    EXPECT_EQ(log.opened, 3);
    EXPECT_TRUE(log.AllClosed());
    // And an error of the source itself reaches the caller with the enumeration closed.
    ProbeLog failing;
    // The probe delivers 1 and then throws its own error at position 1; ToArray must pass that on
    // rather than return the part it has.
    EXPECT_THROW(LinqReplacement::ToArray(Probe<int32_t>(&failing, {1, 2}, 1)), ProbeError);
    EXPECT_TRUE(failing.AllClosed());
}

// ---------------------------------------------------------------- conversions

// Counts copies and moves, to see how ToArray's buffer grows.
struct Tally {
    int copies = 0;
    int moves = 0;
};
struct Counted {
    // Copies and moves carry the pointer along, so an item and its descendants report to one
    // Tally; null means uncounted.
    Tally* tally = nullptr;
    Counted() = default;
    explicit Counted(Tally* t) : tally(t) {}
    Counted(const Counted& other) : tally(other.tally) {
        if (tally) ++tally->copies;
    }
    // The noexcept matters: std::vector copies its elements on regrowth when a copyable type's
    // move constructor may throw, and the moves expected below would then turn up as copies.
    Counted(Counted&& other) noexcept : tally(other.tally) {
        if (tally) ++tally->moves;
    }
    // Assignments are left uncounted, so the totals reflect constructions alone.
    Counted& operator=(const Counted&) = default;
    Counted& operator=(Counted&&) = default;
};

TEST(LinqReplacement, ToArrayGrowsByDoublingFromFourThenCutsToLength) {
    struct Case {
        int items;
        int moves;  // items moved by every regrowth and by the final cut
    };
    // The buffer goes 4, 8, 16. Five items move 4 on regrowth and 5 in the cut; nine move 4, then
    // 8, then 9. Four, eight and sixteen fill the buffer exactly, so the final cut moves nothing.
    const Case cases[] = {
        {0, 0}, {1, 1}, {4, 0}, {5, 4 + 5}, {8, 4}, {9, 4 + 8 + 9}, {16, 4 + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        Tally tally;
        const std::vector<Counted> items(static_cast<size_t>(c.items), Counted(&tally));
        // The filter passes everything but hides the length, which forces ToArray to grow its
        // buffer instead of sizing it up front.
        const auto lazy = LinqReplacement::Where(items, [](const Counted&) { return true; });
        // Filling `items` made copies of its own, so the count restarts just before the call under
        // test.
        tally = {};
        const auto array = LinqReplacement::ToArray(lazy);
        EXPECT_EQ(array.size(), static_cast<size_t>(c.items));
        // Capacity equal to size shows that the spare room of the last doubling is gone.
        EXPECT_EQ(array.capacity(), array.size());
        EXPECT_EQ(tally.moves, c.moves);
    }
    EXPECT_EQ(LinqReplacement::NextBufferLength(0), 4u);
    EXPECT_EQ(LinqReplacement::NextBufferLength(4), 8u);

    // A source of known count is copied in one step, with nothing moved.
    Tally tally;
    const std::vector<Counted> listed(5, Counted(&tally));
    // Building `listed` also copied items; without this reset the five copies below would not be
    // the ones made by ToArray.
    tally = {};
    const auto copy = LinqReplacement::ToArray(listed);
    EXPECT_EQ(copy.size(), 5u);
    EXPECT_EQ(tally.copies, 5);
    EXPECT_EQ(tally.moves, 0);
}

TEST(LinqReplacement, ToArrayAndToList) {
    const auto lazy = LinqReplacement::Select(Ints{1, 2, 3, 4, 5}, [](int32_t v) { return v * v; });
    EXPECT_EQ(LinqReplacement::ToArray(lazy), (Ints{1, 4, 9, 16, 25}));
    EXPECT_TRUE(LinqReplacement::ToArray(Ints{}).empty());
    EXPECT_EQ(LinqReplacement::ToList(lazy), (Ints{1, 4, 9, 16, 25}));
    // The two conversions report a missing source with different errors, an argument error here
    // and a null-reference error from ToArray, so they cannot share one check.
    EXPECT_THROW(LinqReplacement::ToList(Engine::Enumerable<int32_t>()), Engine::ArgumentNullException);
    EXPECT_THROW(LinqReplacement::ToArray(Engine::Enumerable<int32_t>()), Engine::NullReferenceException);
}

}  // namespace LinqReplacementTests

namespace LinqReplacementTests {

// The int32_t base gives the enum the same representation as the integer 1 that is cast to it
// below.
enum class Mode : int32_t { Off = 0, On = 1 };

// Cat can be reached through Animal, while Stone shares nothing with them but SharedObject; that
// gives the casts one related and one unrelated type.
struct Animal : Engine::SharedObject {};
struct Cat : Animal {};
struct Stone : Engine::SharedObject {};

TEST(LinqReplacement, CastConvertsUntypedItemsAtTheirStep) {
    auto cat = std::make_shared<Cat>();
    const std::vector<Engine::Any> refs{Engine::Any(cat), Engine::Any(), Engine::Any(cat)};
    const auto animals = Drain(LinqReplacement::Cast<std::shared_ptr<Animal>>(refs));
    ASSERT_EQ(animals.size(), 3u);
    // Equality of the pointers shows that the cast hands back the same object and not a copy.
    EXPECT_EQ(animals[0], cat);
    EXPECT_EQ(animals[1], nullptr);  // a missing item passes as missing

    // An item of an unrelated type: the items before it come, then the invalid-cast error.
    const std::vector<Engine::Any> mixed{Engine::Any(cat), Engine::Any(std::make_shared<Stone>())};
    auto e = LinqReplacement::Cast<std::shared_ptr<Animal>>(mixed).GetEnumerator();
    // The cast runs item by item, so the cat is delivered before the stone is looked at.
    ASSERT_TRUE(e.MoveNext());
    EXPECT_THROW(e.MoveNext(), Engine::InvalidCastException);

    // To a value type: a missing item is the null-reference error, an int passes as an enum.
    EXPECT_EQ(Drain(LinqReplacement::Cast<Mode>(std::vector<Engine::Any>{Engine::Any(1), Engine::Any(Mode::Off)})),
              (std::vector<Mode>{Mode::On, Mode::Off}));
    auto none = LinqReplacement::Cast<int32_t>(std::vector<Engine::Any>{Engine::Any()}).GetEnumerator();
    // A value type has no way to express a missing item, so what passed as null for pointers is an
    // error here.
    EXPECT_THROW(none.MoveNext(), Engine::NullReferenceException);
    auto text = LinqReplacement::Cast<int32_t>(std::vector<Engine::Any>{Engine::Any("1")}).GetEnumerator();
    // Cast unwraps and does not parse: text that reads as a number is still the wrong type.
    EXPECT_THROW(text.MoveNext(), Engine::InvalidCastException);

    // Typed items convert by their run-time type.
    const std::vector<std::shared_ptr<Animal>> typed{cat, nullptr};
    // The static type is Animal, but the object is a Cat, so the downcast succeeds; null passes
    // through unchanged.
    EXPECT_EQ(Drain(LinqReplacement::Cast<std::shared_ptr<Cat>>(typed)),
              (std::vector<std::shared_ptr<Cat>>{cat, nullptr}));
}

}  // namespace LinqReplacementTests
