/*
 * Checks that text and list storage placed in an arena behaves like heap storage and is given back
 * exactly once. The helpers take a piece from a CountingArena and hand it to an Any or a list
 * allocator; when the last holder lets go, ReleaseBox raises a counter the tests read. The arena
 * must outlive the values, since its pieces are freed in its destructor.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/lang/any.h"
#include "engine/lang/any_list_allocator.h"

namespace Engine {
namespace AnyArenaTests {

// An arena of separately allocated pieces that counts what its values give back, so a
// test sees each release (and AddressSanitizer sees any use after the piece is gone).
class CountingArena final : public AnyBoxArena {
public:
    ~CountingArena() {
        for (void* piece : pieces_) ::operator delete(piece);
    }
    void* Allocate(size_t bytes) {
        pieces_.push_back(::operator new(bytes));
        ++handedOut;
        return pieces_.back();
    }
    // Only counts: the memory stays valid until the arena dies, so a second release shows up as a
    // wrong count.
    void ReleaseBox() noexcept override { ++released; }

    int handedOut = 0;
    int released = 0;

private:
    std::vector<void*> pieces_;
};

// The piece is sized by ArenaTextBytes rather than by the text length.
Any ArenaText(CountingArena& arena, std::string_view text) {
    return Any::StringInArena(text, arena.Allocate(Any::ArenaTextBytes(text.size())), arena);
}

TEST(AnyArenaText, ReadsComparesAndHashesAsAHeapString) {
    CountingArena arena;
    // Forty characters exceed the short-string buffer of the common standard libraries. The nul
    // case passes its length of 10 (3 + 1 + 6), because a plain literal would end at the nul.
    const std::string long_text(40, 'q');
    const std::pair<std::string, Any> cases[] = {
        {"", ArenaText(arena, "")},
        {"short", ArenaText(arena, "short")},
        {long_text, ArenaText(arena, long_text)},
        {std::string("nul\0inside", 10), ArenaText(arena, std::string_view("nul\0inside", 10))},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        const Any heap = text;
        EXPECT_EQ(value.Kind(), AnyKind::String);
        EXPECT_EQ(value.Type(), TypeOf<std::string>());
        EXPECT_TRUE(value.Is<std::string>());
        EXPECT_EQ(value.As<std::string>(), text);
        EXPECT_EQ(value.ToString(), text);
        ASSERT_TRUE(value.TextView().has_value());
        EXPECT_EQ(*value.TextView(), text);
        // Compared in both directions, because the arena text and the heap string each have to
        // cope with the other as the right-hand side.
        EXPECT_TRUE(value.Equals(heap));
        EXPECT_TRUE(heap.Equals(value));
        EXPECT_EQ(value.GetHashCode(), heap.GetHashCode());
        EXPECT_FALSE(value.Equals(Any(text + "x")));
        EXPECT_FALSE(Any(text + "x").Equals(value));
        EXPECT_FALSE(value.Equals(Any(1)));
        EXPECT_FALSE(value.StoredInline());
    }
    EXPECT_FALSE(Any(1).TextView().has_value());
    EXPECT_FALSE(Any().TextView().has_value());
}

TEST(AnyArenaText, TheLastHolderGivesItBackAndAStringAskedForLivesAsLongAsTheText) {
    CountingArena arena;
    {
        Any text = ArenaText(arena, "a text longer than a short string's buffer");
        Any copy = text;
        Any moved = std::move(copy);
        // A std::string is made once, on request, and shared by every holder.
        const std::string* asked = text.GetIf<std::string>();
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(*asked, "a text longer than a short string's buffer");
        EXPECT_EQ(moved.GetIf<std::string>(), asked);
        // Moving copy left two holders, text and moved. Dropping one must neither release the
        // piece nor invalidate the std::string already handed out.
        text.Reset();
        EXPECT_EQ(arena.released, 0);
        EXPECT_EQ(moved.GetIf<std::string>(), asked);
    }
    EXPECT_EQ(arena.released, 1);
    { const Any untouched = ArenaText(arena, "never asked for"); }
    EXPECT_EQ(arena.released, 2);
}

using List = std::vector<Any, AnyListAllocator<Any>>;

// A list built as a reader builds one: its first storage is the arena's block.
std::unique_ptr<List> ListInArena(CountingArena& arena, int count) {
    void* block = arena.Allocate(AnyListAllocator<Any>::BlockBytes(static_cast<size_t>(count)));
    auto list = std::make_unique<List>(AnyListAllocator<Any>(block, static_cast<size_t>(count), arena));
    // Reserving the full count makes the first allocation the one the block was sized for. Pushing
    // without it could start at a smaller capacity and reallocate on the way.
    list->reserve(static_cast<size_t>(count));
    // The elements start after the beginning of the block but less than 32 bytes into it, so the
    // pointer proves that the list uses the arena and not the heap.
    EXPECT_GT(static_cast<void*>(list->data()), block);
    EXPECT_LT(static_cast<void*>(list->data()), static_cast<void*>(static_cast<char*>(block) + 32));
    for (int i = 0; i < count; ++i) list->push_back(Any(std::string(20, static_cast<char>('a' + i))));
    return list;
}

TEST(AnyListAllocator, TheArenaBlockIsGivenBackOnceWhicheverWayTheListLetsGo) {
    using Step = void (*)(std::unique_ptr<List> & list);
    // With three elements in a capacity of three, the "grown" step needs new storage for the
    // fourth and must let the block go.
    const std::pair<const char*, Step> cases[] = {
        {"destroyed", [](std::unique_ptr<List>& list) { list.reset(); }},
        {"grown", [](std::unique_ptr<List>& list) { list->push_back(Any(7)); }},
        {"moved into another list, which is destroyed",
         [](std::unique_ptr<List>& list) {
             { const List other = std::move(*list); }
             // The moved-from list no longer owns the block, so destroying it must not count a
             // second release.
             list.reset();
         }},
        {"move-assigned over",
         [](std::unique_ptr<List>& list) {
             List other;
             other.push_back(Any(1));
             *list = std::move(other);
         }},
        {"swapped with a heap list, which is destroyed",
         [](std::unique_ptr<List>& list) {
             List other;
             // The swap hands the block to other, which releases it at the end of the step; list
             // keeps the heap storage.
             other.swap(*list);
         }},
        {"cleared and shrunk",
         [](std::unique_ptr<List>& list) {
             list->clear();
             // clear() keeps the capacity, so it is the shrink that lets the block go.
             list->shrink_to_fit();
         }},
    };
    for (const auto& [name, step] : cases) {
        SCOPED_TRACE(name);
        CountingArena arena;
        auto list = ListInArena(arena, 3);
        step(list);
        EXPECT_EQ(arena.released, 1);
        // Two steps leave a null pointer; the others leave a usable list whose later growth and
        // destruction must not reach the arena again.
        if (list) {
            // What is left lives on the heap: it grows and dies without the arena.
            for (int i = 0; i < 10; ++i) list->push_back(Any(i));
            list.reset();
            EXPECT_EQ(arena.released, 1);
        }
    }
}

TEST(AnyListAllocator, CopiesNeverTakeTheBlock) {
    CountingArena arena;
    auto list = ListInArena(arena, 2);
    List copy = *list;
    List assigned;
    assigned = *list;
    EXPECT_NE(copy.data(), list->data());
    EXPECT_NE(assigned.data(), list->data());
    // Releases the block while both copies live. They are read afterwards to show that their
    // elements do not depend on the original list.
    list.reset();
    EXPECT_EQ(arena.released, 1);
    EXPECT_EQ(copy[1].As<std::string>(), std::string(20, 'b'));
    EXPECT_EQ(assigned[0].As<std::string>(), std::string(20, 'a'));
    copy.push_back(Any(1));
    EXPECT_EQ(arena.released, 1);
}

}  // namespace AnyArenaTests
}  // namespace Engine
