// The in-place dispatch of the data channel: a raise sees the handlers of its start whatever
// they add or remove, nested raises keep their own view, and a handler that throws leaves the
// event usable.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/dispatch_list.h"

namespace DispatchListTests {

using Event = Corvel::DispatchEvent<int>;

// Lines stay in call order, so one comparison of `lines` checks which handlers ran, how often and
// in what sequence.
struct Journal {
    std::vector<std::string> lines;
    void Note(const std::string& line) { lines.push_back(line); }
};

TEST(DispatchEvent, ARaiseRunsTheHandlersOfItsStartWhateverTheyChange) {
    Event event;
    Journal journal;
    Event::Handler late = [&](int value) { journal.Note("late " + std::to_string(value)); };
    // Kept in a variable because Remove is given the handler itself to find the entry.
    Event::Handler second = [&](int value) { journal.Note("second " + std::to_string(value)); };
    event.Add([&](int value) {
        journal.Note("first " + std::to_string(value));
        if (value == 1) {
            event.Remove(second);
            event.Add(late);
        }
    });
    event.Add(second);
    event.Invoke(1);
    event.Invoke(2);
    // Raise 1 began with first and second, so second still runs after its removal and late has to
    // wait. Raise 2 begins with first and late.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"first 1", "second 1", "first 2", "late 2"}));
    EXPECT_EQ(event.Count(), 2);
}

TEST(DispatchEvent, NestedRaisesKeepTheirOwnViewAndTwiceAddedRunsTwice) {
    Event event;
    Journal journal;
    Event::Handler counted = [&](int value) { journal.Note("counted " + std::to_string(value)); };
    event.Add([&](int value) {
        // The inner raise passes 1 and skips this branch, so the nesting stops at one level.
        if (value == 0) {
            event.Remove(counted);
            event.Invoke(1);  // after the removal: one left
        }
    });
    event.Add(counted);
    event.Add(counted);
    event.Invoke(0);
    // The inner raise saw one; the outer one still runs both it began with.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"counted 1", "counted 0", "counted 0"}));
    journal.lines.clear();
    // One removal took out one of the two equal entries, and that outlasts both raises.
    event.Invoke(2);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"counted 2"}));
}

TEST(DispatchEvent, AThrowingHandlerEndsTheRaiseAndLeavesTheEventUsable) {
    Event event;
    Journal journal;
    event.Add([&](int value) {
        if (value == 1) {
            // Added before the throw, so the entry has to survive the unwinding. It misses raise
            // 1: the journal holds no "added 1".
            event.Add([&](int later) { journal.Note("added " + std::to_string(later)); });
            throw std::runtime_error("boom");
        }
    });
    EXPECT_THROW(event.Invoke(1), std::runtime_error);
    event.Invoke(2);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"added 2"}));
    event.Clear();
    EXPECT_TRUE(event.empty());
    event.Invoke(3);
    // Still the one line from raise 2, since the cleared event ran nothing.
    EXPECT_EQ(journal.lines.size(), 1u);
}

TEST(DispatchList, AChangeDuringAWalkLeavesTheWalkedEntriesIntact) {
    Corvel::DispatchList<std::string> list;
    list.Add("a");
    list.Add("b");
    {
        // The inner block ends the walk before the list's own state is checked.
        const Corvel::DispatchList<std::string>::Walk walk(list);
        list.RemoveFirst([](const std::string& entry) { return entry == "a"; });
        // Many additions while the walk is open: its two entries must stay readable however far
        // the list grows.
        for (int i = 0; i < 100; ++i) list.Add("x" + std::to_string(i));
        ASSERT_EQ(walk.items().size(), 2u);
        EXPECT_EQ(walk.items()[0], "a");
        EXPECT_EQ(walk.items()[1], "b");
    }
    // 2 entries - 1 removed + 100 added = 101, with "b" now at the front.
    ASSERT_EQ(list.size(), 101u);
    EXPECT_EQ(list.items()[0], "b");
    EXPECT_TRUE(list.RemoveLast([](const std::string& entry) { return entry == "x99"; }));
    EXPECT_FALSE(list.RemoveLast([](const std::string& entry) { return entry == "a"; }));
}

}  // namespace DispatchListTests
