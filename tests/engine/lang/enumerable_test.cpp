/*
 * Checks the engine's lazy sequences: making one reads nothing, each enumeration starts over, and
 * the source is closed at the end, on an error or when the enumeration is abandoned.
 * CountingCursor notes openings, closings and reads in a Stats owned by the test. Counting wraps
 * that cursor in a sequence and ScaledSeq lays a coroutine over it, so a test can see when the
 * lower source is touched. Other tests cover sequences backed by vectors, missing sequences and
 * custom sources.
 */
#include "engine/lang/enumerable.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace EnumerableTests {

// A hand-written source that counts how often it is opened and closed and how far it is read.
struct Stats {
    int opened = 0;
    int closed = 0;
    int reads = 0;
};

// Yields 0 to count - 1. The constructor counts an opening and the destructor a closing, so the
// two numbers match once the cursors are gone. The Stats is held by plain pointer and must outlive
// them.
class CountingCursor final : public Engine::IEnumerator<int> {
public:
    CountingCursor(Stats* stats, int count) : stats_(stats), count_(count) { ++stats_->opened; }
    ~CountingCursor() override { ++stats_->closed; }
    bool MoveNext() override {
        // A refused step returns before the counter, so reads counts only items handed out.
        if (next_ >= count_) return false;
        current_ = next_++;
        ++stats_->reads;
        return true;
    }
    const int& Current() const override { return current_; }

private:
    Stats* stats_;
    int count_;
    int next_ = 0;
    int current_ = 0;
};

// The factory builds a new cursor for each enumeration, so progress is not shared between them.
Engine::Enumerable<int> Counting(Stats* stats, int count) {
    return Engine::Enumerable<int>::FromFactory(
        [stats, count] { return Engine::Enumerator<int>(std::make_unique<CountingCursor>(stats, count)); });
}

// A lazy operator in the style the sequence helpers use: opens its source at the first
// step and fails at the item it cannot take.
Engine::Generator<int> Scaled(Engine::Enumerable<int> source, int factor, int failAt) {
    // source is a by-value parameter, so the coroutine frame keeps it alive between steps. e lives
    // in the frame too, and is destroyed with it or when an exception leaves the body, which
    // closes the source.
    auto e = source.GetEnumerator();
    while (e.MoveNext()) {
        if (e.Current() == failAt) throw std::invalid_argument("bad item");
        co_yield e.Current() * factor;
    }
}

// The default of -1 matches no item, since the sources used here yield no negative numbers.
Engine::Enumerable<int> ScaledSeq(Engine::Enumerable<int> source, int factor, int failAt = -1) {
    return Engine::Enumerable<int>::FromGenerator(&Scaled, std::move(source), factor, failAt);
}

// The counter is raised inside the coroutine body, so it shows how often the body has run and not
// how often a sequence was made.
Engine::Generator<int> Upto(int* calls, int n) {
    ++*calls;
    for (int i = 0; i < n; ++i) co_yield i;
}

std::vector<int> Drain(const Engine::Enumerable<int>& seq) {
    std::vector<int> out;
    for (int v : seq) out.push_back(v);
    return out;
}

TEST(Enumerable, NothingIsReadWhenMade) {
    Stats stats;
    const auto seq = ScaledSeq(Counting(&stats, 3), 10);
    EXPECT_EQ(stats.opened, 0);
    int calls = 0;
    const auto gen = Engine::Enumerable<int>::FromGenerator(&Upto, &calls, 2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Drain(gen), (std::vector<int>{0, 1}));
    EXPECT_EQ(calls, 1);
}

TEST(Enumerable, EachEnumerationStartsOver) {
    Stats stats;
    const auto seq = ScaledSeq(Counting(&stats, 3), 10);
    EXPECT_EQ(Drain(seq), (std::vector<int>{0, 10, 20}));
    EXPECT_EQ(Drain(seq), (std::vector<int>{0, 10, 20}));
    EXPECT_EQ(stats.opened, 2);
    EXPECT_EQ(stats.closed, 2);

    // Two enumerations of one sequence keep their own progress.
    auto a = seq.GetEnumerator();
    auto b = seq.GetEnumerator();
    ASSERT_TRUE(a.MoveNext());
    ASSERT_TRUE(a.MoveNext());
    ASSERT_TRUE(b.MoveNext());
    // a has taken two steps and b one: 1 * 10 = 10 against 0 * 10 = 0.
    EXPECT_EQ(a.Current(), 10);
    EXPECT_EQ(b.Current(), 0);
    // An enumerator over a generator cannot be rewound; starting over means asking the sequence
    // for a new one.
    EXPECT_THROW(a.Reset(), Engine::NotSupportedException);
}

TEST(Enumerable, AbandonHalfWayClosesTheSource) {
    Stats stats;
    const auto seq = ScaledSeq(Counting(&stats, 100), 2);
    {
        // The inner scope destroys e after two of the 100 items, which has to close the source.
        auto e = seq.GetEnumerator();
        ASSERT_TRUE(e.MoveNext());
        ASSERT_TRUE(e.MoveNext());
        EXPECT_EQ(stats.opened, 1);
        EXPECT_EQ(stats.closed, 0);
    }
    EXPECT_EQ(stats.closed, 1);
    EXPECT_EQ(stats.reads, 2);  // read only as far as asked

    // The items are 0, 2 and 4, so the loop breaks at the third. Leaving it destroys the loop's
    // hidden iterators, and the source closes with them.
    for (int v : seq) {
        if (v == 4) break;
    }
    EXPECT_EQ(stats.opened, 2);
    EXPECT_EQ(stats.closed, 2);
}

TEST(Enumerable, ErrorInTheBodyClosesTheSourceAtThatStep) {
    Stats stats;
    // With factor 1 and failAt 2, the items 0 and 1 come through and the third step throws.
    const auto seq = ScaledSeq(Counting(&stats, 10), 1, 2);
    auto e = seq.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 1);
    EXPECT_THROW(e.MoveNext(), std::invalid_argument);
    // e is still alive here, so the closing came from the failing step and not from the
    // enumerator's destructor.
    EXPECT_EQ(stats.closed, 1);
    EXPECT_FALSE(e.IsOpen());
    // After the error the enumeration counts as ended: a further step returns false and does not
    // raise again.
    EXPECT_FALSE(e.MoveNext());
}

TEST(Enumerable, EndingClosesTheSourceBeforeTheEnumeratorGoes) {
    Stats stats;
    auto e = Counting(&stats, 1).GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_FALSE(e.MoveNext());
    EXPECT_EQ(stats.closed, 1);
    // There is no current item after the end, so Current raises instead of repeating the last one.
    EXPECT_THROW(e.Current(), Engine::InvalidOperationException);
}

TEST(Enumerable, CountFastPathForVectors) {
    int32_t count = -1;
    const Engine::Enumerable<int> listed{4, 5, 6};
    EXPECT_TRUE(listed.TryGetCount(count));
    EXPECT_EQ(count, 3);
    EXPECT_NE(listed.TryGetVector(), nullptr);

    EXPECT_TRUE(Engine::Enumerable<int>::Empty().TryGetCount(count));
    EXPECT_EQ(count, 0);

    Stats stats;
    // A marker value, so the check below can tell that the failed calls left count alone.
    count = -1;
    EXPECT_FALSE(Counting(&stats, 3).TryGetCount(count));
    EXPECT_FALSE(ScaledSeq(listed, 2).TryGetCount(count));
    // Asking a missing sequence for its count returns false, while opening one raises.
    EXPECT_FALSE(Engine::Enumerable<int>().TryGetCount(count));
    EXPECT_EQ(count, -1);
    EXPECT_EQ(stats.opened, 0);
}

TEST(Enumerable, SharedVectorIsNotCopied) {
    auto items = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"a", "b"});
    const Engine::Enumerable<std::string> seq = items;
    EXPECT_EQ(seq.TryGetVector(), items.get());
    // The sequence shares the vector, so an item added after it was made is seen.
    items->push_back("c");
    EXPECT_EQ(seq.ToVector(), (std::vector<std::string>{"a", "b", "c"}));

    // A vector shrunk while it is enumerated is read as it is now, never past its end.
    auto e = seq.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    ASSERT_TRUE(e.MoveNext());
    // e stands on the second of three items when the vector is emptied. Current must notice that
    // its index is no longer valid, and the next step reports the end.
    items->clear();
    EXPECT_THROW(e.Current(), Engine::InvalidOperationException);
    EXPECT_FALSE(e.MoveNext());
}

TEST(Enumerable, CopiedVectorIsIndependentOfTheOriginal) {
    std::vector<int> items{1, 2};
    const Engine::Enumerable<int> seq(items);
    items.push_back(3);
    EXPECT_EQ(seq.ToVector(), (std::vector<int>{1, 2}));
    // std::vector<bool> packs its items and cannot give out a const bool& to one, so sequences of
    // bool need a check of their own.
    const Engine::Enumerable<bool> flags(std::vector<bool>{true, false, true});
    EXPECT_EQ(flags.ToVector(), (std::vector<bool>{true, false, true}));
}

TEST(Enumerable, MissingSequenceFailsWhenOpened) {
    const Engine::Enumerable<int> missing;
    EXPECT_TRUE(missing.IsNull());
    EXPECT_FALSE(Engine::Enumerable<int>::Empty().IsNull());
    EXPECT_THROW(missing.GetEnumerator(), Engine::NullReferenceException);
    EXPECT_THROW(missing.ToVector(), Engine::NullReferenceException);
    // A null shared vector makes a missing sequence, not an empty one.
    EXPECT_TRUE(Engine::Enumerable<int>(std::shared_ptr<const std::vector<int>>()).IsNull());

    // A lazy operator over it is made without error and fails at its first step.
    const auto seq = ScaledSeq(missing, 2);
    // This succeeds because the body of Scaled has not started; it opens the missing source only
    // in the first MoveNext.
    auto e = seq.GetEnumerator();
    EXPECT_THROW(e.MoveNext(), Engine::NullReferenceException);
}

TEST(Enumerable, FactoryMayMakeGenerators) {
    int calls = 0;
    // The factory returns a generator here instead of an Enumerator. It is called once per
    // enumeration, hence two calls for two ToVector runs.
    const auto seq = Engine::Enumerable<int>::FromFactory([&calls] { return Upto(&calls, 3); });
    EXPECT_EQ(seq.ToVector(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(seq.ToVector(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(calls, 2);
}

TEST(Enumerable, CustomSourceCanReportItsCount) {
    struct Repeat final : Engine::EnumerableSource<int> {
        Engine::Enumerator<int> GetEnumerator() const override {
            // The vector constructor takes the count first, so this holds three nines, in line
            // with the count reported below.
            return Engine::Enumerator<int>(std::make_shared<const std::vector<int>>(3, 9));
        }
        bool TryGetCount(int32_t& count) const override {
            count = 3;
            return true;
        }
    };
    const Engine::Enumerable<int> seq(std::shared_ptr<const Engine::EnumerableSource<int>>(std::make_shared<Repeat>()));
    int32_t count = 0;
    EXPECT_TRUE(seq.TryGetCount(count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(seq.ToVector(), (std::vector<int>{9, 9, 9}));
}

}  // namespace EnumerableTests
