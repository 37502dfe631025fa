/*
 * Checks that the engine's dictionary keeps its entries in a row of places: a new key takes the
 * place freed last, or the end when none is free, and enumeration walks the places in order.
 * KeysOf turns that order into a vector, so a test can make a few changes and compare the whole
 * order at once. Other tests cover error messages, lookups by string view, custom comparers,
 * changes during enumeration, copies and moves. The last test replays seeded random changes
 * against a small model of the same rules.
 */
#include "engine/lang/dictionary.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/lang/allocation_count.h"

namespace DictionaryTests {

using Engine::Dictionary;

// Copies the keys out in enumeration order, so a comparison fails on a wrong order as well as on a
// wrong key. The hasher and equality types are parameters too, which lets it take dictionaries
// with custom comparers.
template <typename K, typename V, typename H, typename E>
std::vector<K> KeysOf(const Dictionary<K, V, H, E>& d) {
    std::vector<K> keys;
    for (const auto& [key, value] : d) keys.push_back(key);
    return keys;
}

using Strings = std::vector<std::string>;

TEST(Dictionary, EnumeratesInInsertionOrder) {
    Dictionary<std::string, int> d;
    // The keys are added out of alphabetical order, so a container that sorted them would fail
    // here.
    d.Add("zeta", 1);
    d.Add("alpha", 2);
    d.Add("mid", 3);
    EXPECT_EQ(KeysOf(d), (Strings{"zeta", "alpha", "mid"}));
    std::vector<int> values;
    for (int v : d.Values()) values.push_back(v);
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
    Strings keys;
    for (const auto& k : d.Keys()) keys.push_back(k);
    EXPECT_EQ(keys, KeysOf(d));
    EXPECT_EQ(d.Keys().Count(), 3);
}

TEST(Dictionary, FreedPlacesAreReusedMostRecentFirst) {
    Dictionary<std::string, int> d;
    // a, b, c and d fill places 0 to 3. Removing b and then d frees 1 and then 3, so e lands in 3,
    // f in 1, and g opens place 4.
    for (const char* k : {"a", "b", "c", "d"}) d.Add(k, 0);
    EXPECT_TRUE(d.Remove("b"));
    EXPECT_TRUE(d.Remove("d"));
    d.Add("e", 0);  // takes d's place, freed last
    d.Add("f", 0);  // then b's
    d.Add("g", 0);  // then the end
    EXPECT_EQ(KeysOf(d), (Strings{"a", "f", "c", "e", "g"}));

    // A key removed and added again comes back where it was.
    EXPECT_TRUE(d.Remove("c"));
    // Place 2 is the only free one at this point, so the new c fills it instead of going behind g.
    d.Add("c", 5);
    EXPECT_EQ(KeysOf(d), (Strings{"a", "f", "c", "e", "g"}));
    EXPECT_EQ(d.At("c"), 5);
}

TEST(Dictionary, ClearStartsTheOrderAfresh) {
    Dictionary<int, int> d;
    for (int i = 0; i < 5; ++i) d.Add(i, i);
    d.Remove(1);
    d.Remove(3);
    // Clear has to forget the freed places 1 and 3 as well as the entries. If they were still on
    // offer, 9 would take place 3 and 8 place 1, and the order would come out as 8, 9.
    d.Clear();
    EXPECT_EQ(d.Count(), 0);
    d.Add(9, 0);
    d.Add(8, 0);
    EXPECT_EQ(KeysOf(d), (std::vector<int>{9, 8}));
    EXPECT_FALSE(d.ContainsKey(0));

    // Removing every entry is no Clear: the freed places are still taken newest first.
    d.Remove(9);
    d.Remove(8);
    // 9 was in place 0 and 8 in place 1. Place 1 was freed last, so key 1 takes it and key 2 gets
    // place 0, which puts 2 first.
    d.Add(1, 0);
    d.Add(2, 0);
    EXPECT_EQ(KeysOf(d), (std::vector<int>{2, 1}));
}

TEST(Dictionary, SetKeepsThePlaceOfAPresentKey) {
    Dictionary<std::string, int> d;
    d.Set("x", 1);
    d.Set("y", 2);
    // x is present, so only its value changes; appending it again would give y, x.
    d.Set("x", 3);
    EXPECT_EQ(KeysOf(d), (Strings{"x", "y"}));
    EXPECT_EQ(d.At("x"), 3);
    // Indexing with a missing key first adds it with the value 0, so z becomes 0 + 4 = 4. x is
    // present and goes from 3 to 4 without moving.
    d["z"] += 4;
    d["x"] += 1;
    EXPECT_EQ(KeysOf(d), (Strings{"x", "y", "z"}));
    EXPECT_EQ(d.At("z"), 4);
    EXPECT_EQ(d.At("x"), 4);
}

// Each form adds a key whose value is read from another entry of a full table, whose
// growth must leave that entry where the new one reads it.
TEST(Dictionary, AddingFromItsOwnEntryOnAFullTable) {
    using Form = void (*)(Dictionary<int, std::string>&);
    const Form forms[] = {
        [](Dictionary<int, std::string>& d) { d.Set(9, d.At(2)); },
        [](Dictionary<int, std::string>& d) { d.Add(9, d.At(2)); },
        [](Dictionary<int, std::string>& d) { d[9] = d[2]; },
    };
    const std::string value = "a value long enough to live on the heap";
    for (const Form form : forms) {
        Dictionary<int, std::string> d;
        // Keys 0 to 3 get the text with their own number at the end, so a value read from the
        // wrong entry is told apart. The form then adds the fifth entry.
        for (int i = 0; i < 4; ++i) d.Add(i, value + std::to_string(i));
        form(d);
        // Both entries must hold the text afterwards: the new one has to receive it, and the
        // source must not be emptied by the growth or by a move out of it.
        EXPECT_EQ(d.At(9), value + "2");
        EXPECT_EQ(d.At(2), value + "2");
        EXPECT_EQ(d.Count(), 5);
    }
}

TEST(Dictionary, AddRaisesOnADuplicateKey) {
    Dictionary<std::string, int> d;
    d.Add("b", 1);
    try {
        d.Add("b", 2);
        // Reached only if Add returned normally, which would mean that the duplicate was accepted.
        FAIL();
    } catch (const Engine::ArgumentException& e) {
        EXPECT_EQ(e.Message(), "An item with the same key has already been added. Key: b");
    }
    // A refused Add must leave the stored value alone, so this is still 1 and not 2.
    EXPECT_EQ(d.At("b"), 1);
    // TryAdd reports a duplicate through its result instead of raising.
    EXPECT_FALSE(d.TryAdd("b", 3));
    EXPECT_TRUE(d.TryAdd("c", 3));
    Dictionary<int, int> numbers;
    numbers.Add(-4, 0);
    EXPECT_THROW(numbers.Add(-4, 1), Engine::ArgumentException);
    // EXPECT_THROW checks only the type, so the call is repeated to read the message, which must
    // show the number as text.
    try {
        numbers.Add(-4, 1);
    } catch (const Engine::ArgumentException& e) {
        EXPECT_EQ(e.Message(), "An item with the same key has already been added. Key: -4");
    }
}

TEST(Dictionary, AtRaisesOnAMissingKey) {
    Dictionary<std::string, int> d;
    try {
        (void)d.At("zz");
        FAIL();
    } catch (const Engine::KeyNotFoundException& e) {
        EXPECT_EQ(e.Message(), "The given key 'zz' was not present in the dictionary.");
    }
    // A const dictionary, so this also requires At to be callable on one.
    const Dictionary<int, int> numbers{{1, 10}};
    EXPECT_EQ(numbers.At(1), 10);
    try {
        (void)numbers.At(7);
        FAIL();
    } catch (const Engine::KeyNotFoundException& e) {
        EXPECT_EQ(e.Message(), "The given key '7' was not present in the dictionary.");
    }
}

TEST(Dictionary, LookupsAndRemoval) {
    Dictionary<std::string, std::string> d{{"k1", "v1"}, {"k2", "v2"}};
    std::string value;
    EXPECT_TRUE(d.TryGetValue("k1", value));
    EXPECT_EQ(value, "v1");
    // value still holds v1 from the lookup above, so the check that follows shows that a miss
    // leaves the caller's variable untouched.
    EXPECT_FALSE(d.TryGetValue("k3", value));
    EXPECT_EQ(value, "v1");
    EXPECT_TRUE(d.ContainsKey("k2"));
    EXPECT_TRUE(d.ContainsValue("v2"));
    // k2 is present as a key but not as a value, so a search that looked at keys would wrongly
    // succeed.
    EXPECT_FALSE(d.ContainsValue("k2"));
    // ASSERT rather than EXPECT, because the next line dereferences the pointer and a null has to
    // end the test first.
    ASSERT_NE(d.Find("k2"), nullptr);
    EXPECT_EQ(*d.Find("k2"), "v2");
    EXPECT_EQ(d.Find("nope"), nullptr);
    std::string removed;
    // This overload hands the removed value to the caller. Repeating it on the same key finds
    // nothing and returns false.
    EXPECT_TRUE(d.Remove("k2", removed));
    EXPECT_EQ(removed, "v2");
    EXPECT_FALSE(d.Remove("k2", removed));
    EXPECT_FALSE(d.Remove("k2"));
    EXPECT_EQ(d.Count(), 1);
}

TEST(Dictionary, StringViewLookupsFindStringKeys) {
    Dictionary<std::string, int> d;
    d.Add("speed", 1);
    d.Add("a key long enough to live on the heap", 2);
    const std::string text = "top speedster";
    // Five characters from index 4 spell speed, but ster follows directly in memory. A lookup that
    // read on to the terminator would search for speedster and miss.
    const std::string_view speed = std::string_view(text).substr(4, 5);  // not NUL-terminated
    EXPECT_TRUE(d.ContainsKey(speed));
    ASSERT_NE(d.Find(speed), nullptr);
    EXPECT_EQ(*d.Find(speed), 1);
    EXPECT_EQ(d.At(std::string_view("a key long enough to live on the heap")), 2);
    int value = 0;
    EXPECT_TRUE(d.TryGetValue(std::string_view("speed"), value));
    // The stored key is a prefix of this one, so the lengths have to count in the comparison.
    EXPECT_FALSE(d.ContainsKey(std::string_view("speedster")));
    EXPECT_THROW((void)d.At(std::string_view("missing")), Engine::KeyNotFoundException);
    EXPECT_TRUE(d.Remove(speed));
    EXPECT_FALSE(d.ContainsKey("speed"));
}

#if defined(ENGINE_TESTS_COUNT_ALLOCATIONS)
// Equal counter readings before and after the lookups mean that no temporary std::string was made
// for the key. The key is long because a short one could fit inside the string object and hide
// such a copy.
TEST(Dictionary, StringViewLookupsDoNotAllocate) {
    Dictionary<std::string, int> d;
    d.Add("a key long enough to live on the heap", 2);
    const std::string_view key = "a key long enough to live on the heap";
    // Taken after the Add, whose own allocations must not be counted.
    const int64_t before = TestSupport::AllocationCount();
    int value = 0;
    EXPECT_TRUE(d.ContainsKey(key));
    EXPECT_TRUE(d.TryGetValue(key, value));
    EXPECT_NE(d.Find(key), nullptr);
    EXPECT_TRUE(d.ContainsKey("a key long enough to live on the heap"));
    EXPECT_EQ(TestSupport::AllocationCount(), before);
}
#endif

// Ordinal ignore-case, ASCII letters only.
struct IgnoreCaseHasher {
    using is_transparent = void;
    // Hashes a lowercased copy, so spellings that IgnoreCaseEqual calls equal also hash alike:
    // Content-Type and CONTENT-TYPE both hash as content-type. If the two types disagreed, a
    // present key could be missed.
    int32_t operator()(std::string_view s) const {
        std::string lower(s);
        // std::tolower is undefined for negative values other than EOF, and a plain char above 127
        // may be negative, hence the cast to unsigned char.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return Engine::Hashing::String(lower);
    }
};
// Takes views and carries the is_transparent marker, the usual sign that lookups may use another
// type than the stored key. Its folding must stay the same as in IgnoreCaseHasher.
struct IgnoreCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        // Folding works byte by byte, so texts of different length cannot match. The check also
        // keeps b[i] in range below.
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
                return false;
            }
        }
        return true;
    }
};

TEST(Dictionary, CustomComparers) {
    Dictionary<std::string, int, IgnoreCaseHasher, IgnoreCaseEqual> headers;
    headers.Add("Content-Type", 1);
    EXPECT_TRUE(headers.ContainsKey("content-type"));
    EXPECT_THROW(headers.Add("CONTENT-TYPE", 2), Engine::ArgumentException);
    // The comparer finds the entry stored as Content-Type, so its value becomes 3 and no second
    // entry appears.
    headers.Set("content-TYPE", 3);
    EXPECT_EQ(headers.Count(), 1);
    EXPECT_EQ(KeysOf(headers), (Strings{"Content-Type"}));  // the first spelling stays
    EXPECT_EQ(headers.At(std::string_view("CONTENT-type")), 3);
}

TEST(Dictionary, ChangesDuringEnumerationRaiseOnTheNextStep) {
    const std::string message = "Collection was modified; enumeration operation may not execute.";
    struct Case {
        const char* label;
        void (*change)(Dictionary<int, int>&);
    };
    // Setting a present key counts as a change here, although it adds no entry and moves none.
    const Case cases[] = {
        {"add", [](Dictionary<int, int>& d) { d.Add(100, 0); }},
        {"remove", [](Dictionary<int, int>& d) { d.Remove(2); }},
        {"set present key", [](Dictionary<int, int>& d) { d.Set(1, 9); }},
        {"index new key", [](Dictionary<int, int>& d) { d[50] = 1; }},
        {"clear", [](Dictionary<int, int>& d) { d.Clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Dictionary<int, int> d{{1, 1}, {2, 2}, {3, 3}};
        int visited = 0;
        try {
            for (auto& entry : d) {
                (void)entry;
                ++visited;
                // The change is made at the first entry only, so the error has to come from the
                // step to the second one and visited stays at 1.
                if (visited == 1) c.change(d);
            }
            FAIL();
        } catch (const Engine::InvalidOperationException& e) {
            EXPECT_EQ(e.Message(), message);
        }
        EXPECT_EQ(visited, 1);
    }

    // Writing through the entry, reading, and failed removals change nothing.
    Dictionary<int, int> d{{1, 1}, {2, 2}, {3, 3}};
    for (auto& [key, value] : d) {
        value *= 10;
        (void)d.ContainsKey(key);
        (void)d.Remove(99);
        (void)d.TryAdd(1, 0);
        // Indexing a present key does not count as a change, unlike Set in the cases above. For
        // key 3 the value becomes 3 * 10 = 30 and then 31.
        d[key] += 1;
    }
    EXPECT_EQ(d.At(3), 31);
}

TEST(Dictionary, CopiesCompactAndMovesEmpty) {
    Dictionary<std::string, int> d;
    for (const char* k : {"a", "b", "c"}) d.Add(k, 0);
    // Leaves place 0 free in d. The copy packs b and c into places 0 and 1 with nothing free, so x
    // goes to its end, while in d the same Add fills place 0.
    d.Remove("a");
    Dictionary<std::string, int> copy = d;
    copy.Add("x", 1);
    d.Add("x", 1);
    EXPECT_EQ(KeysOf(copy), (Strings{"b", "c", "x"}));
    EXPECT_EQ(KeysOf(d), (Strings{"x", "b", "c"}));
    Dictionary<std::string, int> moved = std::move(d);
    EXPECT_EQ(KeysOf(moved), (Strings{"x", "b", "c"}));
    EXPECT_EQ(d.Count(), 0);  // NOLINT: moved-from dictionaries are empty and usable
    // The moved-from dictionary must have kept no entries or free places, so this key becomes its
    // first and only one.
    d.Add("again", 1);
    EXPECT_EQ(KeysOf(d), (Strings{"again"}));
    copy = moved;
    EXPECT_EQ(KeysOf(copy), (Strings{"x", "b", "c"}));
}

TEST(Dictionary, KeysOfOtherKinds) {
    enum class Slot { Head, Body };
    // The enum defines no hash or equality of its own and still has to work as a key.
    Dictionary<Slot, int> slots;
    slots.Add(Slot::Body, 1);
    EXPECT_TRUE(slots.ContainsKey(Slot::Body));
    EXPECT_FALSE(slots.ContainsKey(Slot::Head));

    // Boxed keys follow the boxed equality: int 1 and int64 1 are different keys.
    Dictionary<Engine::Any, int> boxed;
    boxed.Add(1, 1);
    boxed.Add(int64_t{1}, 2);
    boxed.Add("1", 3);
    boxed.Add(Engine::Any(), 4);
    EXPECT_EQ(boxed.Count(), 4);
    // The type must be spelled out, because At(1) would find the int entry, whose value is 1.
    EXPECT_EQ(boxed.At(int64_t{1}), 2);
    EXPECT_EQ(boxed.At(Engine::Any()), 4);

    // Thing overrides neither Equals nor GetHashCode, so two instances are different keys and the
    // lookup goes by identity.
    struct Thing : Engine::SharedObject {};
    auto a = std::make_shared<Thing>();
    Dictionary<std::shared_ptr<Thing>, int> objects;
    objects.Add(a, 1);
    objects.Add(std::make_shared<Thing>(), 2);
    EXPECT_EQ(objects.At(a), 1);
    EXPECT_EQ(objects.Count(), 2);
}

// Checks the storage against a plain model of its rules over many random changes,
// through growth and with values that own memory.
TEST(Dictionary, MatchesTheSlotModelUnderRandomChanges) {
    // The seed is fixed and the standard defines this generator's output, so a failing step comes
    // back on the next run.
    std::mt19937 random(12345);
    Dictionary<int, std::string> d;
    // The model has one element per place, empty where the entry was removed. freed lists the
    // empty places with the newest at the back, so back and pop_back give the reuse order.
    std::vector<std::optional<std::pair<int, std::string>>> slots;
    std::vector<size_t> freed;
    auto modelFind = [&](int key) -> std::optional<size_t> {
        for (size_t i = 0; i < slots.size(); ++i) {
            if (slots[i] && slots[i]->first == key) return i;
        }
        return std::nullopt;
    };
    for (int step = 0; step < 4000; ++step) {
        const int key = static_cast<int>(random() % 200);
        // 0 to 4 adds, 5 to 8 removes, and 9 sets or, on steps divisible by 7, clears.
        const int op = static_cast<int>(random() % 10);
        // Lengths run from 1 to 43 characters, which mixes short strings with ones that need heap
        // memory. The step number makes each value unique, so a stale one is noticed.
        const std::string value = std::string(static_cast<size_t>(random() % 40), 'v') + std::to_string(step);
        if (op < 5) {
            const bool added = d.TryAdd(key, value);
            // The model is updated only after this check, so modelFind still answers for the state
            // before the step.
            EXPECT_EQ(added, !modelFind(key).has_value());
            if (added) {
                if (!freed.empty()) {
                    slots[freed.back()] = std::make_pair(key, value);
                    freed.pop_back();
                } else {
                    slots.emplace_back(std::make_pair(key, value));
                }
            }
        } else if (op < 9) {
            const auto at = modelFind(key);
            EXPECT_EQ(d.Remove(key), at.has_value());
            if (at) {
                // The place is emptied, not erased; erasing would shift the later places and make
                // the indexes in freed wrong.
                slots[*at].reset();
                freed.push_back(*at);
            }
        } else if (step % 7 == 0) {
            d.Clear();
            slots.clear();
            freed.clear();
        } else {
            d.Set(key, value);
            // A present key keeps its place and gets the new value; a missing one follows the same
            // placing rule as TryAdd.
            if (auto at = modelFind(key)) {
                slots[*at]->second = value;
            } else if (!freed.empty()) {
                slots[freed.back()] = std::make_pair(key, value);
                freed.pop_back();
            } else {
                slots.emplace_back(std::make_pair(key, value));
            }
        }
        if (step % 50 == 0) {
            std::vector<std::pair<int, std::string>> expected;
            for (const auto& slot : slots) {
                if (slot) expected.push_back(*slot);
            }
            std::vector<std::pair<int, std::string>> actual;
            for (const auto& [k, v] : d) actual.emplace_back(k, v);
            // ASSERT ends the test at the first difference, since later steps would build on a
            // state that already differs.
            ASSERT_EQ(actual, expected) << "step " << step;
            ASSERT_EQ(d.Count(), static_cast<int32_t>(expected.size()));
        }
    }
}

}  // namespace DictionaryTests
