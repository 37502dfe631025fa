#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

#include "engine/lang/any.h"

namespace Engine {

// The allocator of lists that a reader may build in its arena (JSON lists). Storage comes
// from the heap, except for one block that a reader hands over when it makes the list:
// that block sits in an AnyBoxArena and is given back to it (ReleaseBox) instead of being
// freed. The block holds one reference to its arena, so a list moved out of its parse's
// values still keeps its items alive; once the list grows past the block, or is copied,
// its storage is the heap's like any other list's, and a copy never takes the block.
//
// Every piece of storage starts with a header naming the arena it came from (none for
// the heap), so that whichever copy of the allocator frees it does the right thing.
template <typename T>
class AnyListAllocator {
    struct alignas(16) Header {
        AnyBoxArena* arena;
    };
    static_assert(alignof(T) <= alignof(Header), "items must fit the header's alignment");

public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using propagate_on_container_copy_assignment = std::false_type;
    using is_always_equal = std::false_type;

    // The bytes and alignment of a block for `count` items.
    static constexpr size_t BlockBytes(size_t count) { return sizeof(Header) + count * sizeof(T); }
    static constexpr size_t kBlockAlign = alignof(Header);

    AnyListAllocator() noexcept = default;
    // The first allocation of exactly `count` items returns the block in `memory`
    // (BlockBytes(count) bytes aligned to kBlockAlign, owned by `arena`, which holds one
    // reference for it). The list made with this allocator must take it at once (reserve).
    AnyListAllocator(void* memory, size_t count, AnyBoxArena& arena) noexcept
        : pending_(::new (memory) Header{&arena}), count_(count) {}
    // A rebound allocator (a container's own bookkeeping) takes no block.
    template <typename U>
    AnyListAllocator(const AnyListAllocator<U>&) noexcept {}  // NOLINT: rebinding is implicit

    AnyListAllocator select_on_container_copy_construction() const noexcept { return {}; }

    T* allocate(size_t n) {
        Header* header = pending_;
        if (header != nullptr && n == count_) {
            pending_ = nullptr;
        } else {
            if (n > (SIZE_MAX - sizeof(Header)) / sizeof(T)) throw std::bad_array_new_length();
            header = ::new (::operator new (BlockBytes(n), std::align_val_t{alignof(Header)})) Header{nullptr};
        }
        return reinterpret_cast<T*>(header + 1);
    }
    void deallocate(T* p, size_t) noexcept {
        Header* header = reinterpret_cast<Header*>(p) - 1;
        if (AnyBoxArena* arena = header->arena) {
            arena->ReleaseBox();
        } else {
            ::operator delete (header, std::align_val_t{alignof(Header)});
        }
    }

    // Any copy frees what any other allocated: the header decides.
    friend bool operator==(const AnyListAllocator&, const AnyListAllocator&) noexcept { return true; }

private:
    Header* pending_ = nullptr;
    size_t count_ = 0;
};

}  // namespace Engine
