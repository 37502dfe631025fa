#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/lang/errors.h"

namespace Engine::Detail {

// The storage behind Dictionary and HashSet, laid out so that enumeration order is the
// one the game's results depend on.
//
// Entries live in one array in the order their slots were taken; enumeration walks the
// array and skips free slots. A removed entry's slot goes on the front of a free list
// and the next insertion takes the most recently freed slot, so a key removed and added
// again comes back in its old place. Only growth appends. Clear empties the array, so
// order starts afresh. Bucket heads index into the array and each entry links to the
// next of its bucket; the bucket count is a power of two at least the capacity, and the
// 32-bit hash is spread over it by a multiplicative mix, so the system's identity hashes
// of integers still scatter.
//
// Growth never reads an argument from storage it has released: the new entry is built
// in the new storage first, then the old entries move over. The indexer's insertion
// goes further, since `d[k] = d[j]` takes its reference to d[j] before d[k] inserts: its
// growth copies the entries (where they can be copied) and keeps the old storage,
// intact, until the next growth.
//
// Every change bumps a version; iterators remember it and raise on the next step when
// it moved, as the runtime the game was written for does.
//
// The arrays are the table's own, except that an empty table may be given its first
// arrays in memory that outlives it (ReserveIn: a JSON parse's arena). Such memory is
// never freed by the table; growth moves the entries to arrays of its own, and a move
// of the table moves the entries rather than the arrays, so only the table that was
// given the memory ever uses it.
template <typename Key, typename Stored, typename Exposed, typename KeyOf, typename Hasher, typename KeyEq>
class OrderedHashTable {
    struct Slot {
        uint32_t hash;
        // Live: index of the next entry in the bucket, or -1. Free: -3 - next free slot,
        // so every free slot reads -2 or below.
        int32_t next;
        // One layout seen two ways: entries are built and moved as `stored` (keys
        // movable) and handed out as `exposed` (keys read-only), through the compiler's
        // documented union type punning.
        union {
            Stored stored;
            Exposed exposed;
        };
        Slot() {}
        ~Slot() {}
        bool Live() const { return next >= -1; }
    };

    // Frees the arrays the table allocated itself and leaves given memory alone.
    struct ArrayDelete {
        bool owned = true;
        template <typename T>
        void operator()(T* p) const {
            if (owned) delete[] p;
        }
    };
    template <typename T>
    using Array = std::unique_ptr<T[], ArrayDelete>;

public:
    static constexpr bool kTransparent = requires {
        typename Hasher::is_transparent;
        typename KeyEq::is_transparent;
    };

    OrderedHashTable() = default;
    OrderedHashTable(Hasher hasher, KeyEq equal) : hasher_(std::move(hasher)), equal_(std::move(equal)) {}
    explicit OrderedHashTable(int32_t capacity, Hasher hasher = {}, KeyEq equal = {})
        : hasher_(std::move(hasher)), equal_(std::move(equal)) {
        if (capacity > 0) Reserve(capacity);
    }
    // Copies keep the entries in enumeration order, without the free slots.
    OrderedHashTable(const OrderedHashTable& other) : hasher_(other.hasher_), equal_(other.equal_) {
        if (other.Count() > 0) Reserve(other.Count());
        for (int32_t i = 0; i < other.used_; ++i) {
            if (other.slots_[i].Live()) Append(other.slots_[i].hash, other.slots_[i].stored);
        }
    }
    OrderedHashTable(OrderedHashTable&& other) noexcept : hasher_(other.hasher_), equal_(other.equal_) { Take(other); }
    OrderedHashTable& operator=(const OrderedHashTable& other) {
        if (this != &other) {
            OrderedHashTable copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    OrderedHashTable& operator=(OrderedHashTable&& other) noexcept {
        if (this != &other) {
            DestroyAll();
            DestroyRetired();
            slots_.reset();
            buckets_.reset();
            capacity_ = used_ = freeCount_ = 0;
            freeList_ = -1;
            bucketShift_ = 0;
            bucketCount_ = 0;
            hasher_ = other.hasher_;
            equal_ = other.equal_;
            Take(other);
            ++version_;
        }
        return *this;
    }
    ~OrderedHashTable() {
        DestroyAll();
        DestroyRetired();
    }

    int32_t Count() const { return used_ - freeCount_; }
    uint32_t Version() const { return version_; }
    const Hasher& GetHasher() const { return hasher_; }
    const KeyEq& GetKeyEq() const { return equal_; }

    template <typename Q>
    uint32_t HashOf(const Q& key) const {
        return static_cast<uint32_t>(hasher_(key));
    }

    // Index of the entry with this key, or -1.
    template <typename Q>
    int32_t FindIndex(const Q& key, uint32_t hash) const {
        if (bucketCount_ == 0) return -1;
        for (int32_t i = buckets_[BucketOf(hash)]; i >= 0; i = slots_[i].next) {
            const Slot& slot = slots_[i];
            if (slot.hash == hash && equal_(KeyOf::Get(slot.exposed), key)) return i;
        }
        return -1;
    }
    template <typename Q>
    int32_t FindIndex(const Q& key) const {
        return FindIndex(key, HashOf(key));
    }

    // Adds an entry whose key is known to be absent; returns its index. The arguments may
    // refer to entries of this table.
    template <typename... Args>
    int32_t Insert(uint32_t hash, Args&&... args) {
        return InsertCore<false>(hash, std::forward<Args>(args)...);
    }
    // The same for an insertion whose caller may still read a reference into the table
    // taken before it (the indexer's): a growth keeps the old entries where they were.
    template <typename... Args>
    int32_t InsertKeepingOld(uint32_t hash, Args&&... args) {
        return InsertCore<true>(hash, std::forward<Args>(args)...);
    }

    // Removes the entry with this key, first handing its stored form to `take` (which
    // may move from it). False when absent.
    template <typename Q, typename Take>
    bool Remove(const Q& key, Take&& take) {
        if (bucketCount_ == 0) return false;
        const uint32_t hash = HashOf(key);
        int32_t* link = &buckets_[BucketOf(hash)];
        while (*link >= 0) {
            const int32_t i = *link;
            Slot& slot = slots_[i];
            if (slot.hash == hash && equal_(KeyOf::Get(slot.exposed), key)) {
                *link = slot.next;
                take(slot.stored);
                FreeSlot(i);
                return true;
            }
            link = &slot.next;
        }
        return false;
    }

    // Removes the entry at a live index (used by set operations that walk the array).
    void RemoveAt(int32_t index) {
        Slot& slot = slots_[index];
        int32_t* link = &buckets_[BucketOf(slot.hash)];
        while (*link != index) link = &slots_[*link].next;
        *link = slot.next;
        FreeSlot(index);
    }

    void Clear() {
        DestroyAll();
        DestroyRetired();
        used_ = 0;
        freeList_ = -1;
        freeCount_ = 0;
        if (bucketCount_ > 0) std::fill_n(buckets_.get(), bucketCount_, -1);
        ++version_;
    }

    void Touch() { ++version_; }

    // Starts the slot order afresh when no entry is left (HashSet's rule after removals).
    void ResetOrderIfEmpty() {
        if (Count() == 0 && used_ > 0) Clear();
    }

    void Reserve(int32_t capacity) {
        if (capacity > capacity_) Grow(capacity);
    }

    // The bytes ReserveIn needs for `capacity` entries, and their alignment.
    static constexpr size_t StorageBytes(int32_t capacity) {
        return SlotBytes(capacity) + sizeof(int32_t) * BucketCountFor(capacity);
    }
    static constexpr size_t kStorageAlign = alignof(Slot);
    // Reserve, with the first arrays in `memory` (StorageBytes(capacity) bytes aligned
    // to kStorageAlign), which the caller keeps alive as long as the table. Only for a
    // table that has no arrays yet; otherwise it reserves as Reserve does.
    void ReserveIn(int32_t capacity, void* memory) {
        if (capacity_ != 0 || capacity <= 0) {
            Reserve(capacity);
            return;
        }
        auto* slots = static_cast<Slot*>(memory);
        for (int32_t i = 0; i < capacity; ++i) ::new (&slots[i]) Slot();
        const uint32_t count = BucketCountFor(capacity);
        auto* buckets = reinterpret_cast<int32_t*>(static_cast<unsigned char*>(memory) + SlotBytes(capacity));
        std::fill_n(buckets, count, -1);
        slots_ = Array<Slot>(slots, ArrayDelete{false});
        buckets_ = Array<int32_t>(buckets, ArrayDelete{false});
        capacity_ = capacity;
        bucketCount_ = count;
        bucketShift_ = BucketShiftFor(count);
    }

    // Raw access for the containers: a slot range [0, Used()) with holes.
    int32_t Used() const { return used_; }
    bool LiveAt(int32_t index) const { return slots_[index].Live(); }
    Exposed& At(int32_t index) { return slots_[index].exposed; }
    const Exposed& At(int32_t index) const { return slots_[index].exposed; }
    int32_t NextLive(int32_t index) const {
        while (index < used_ && !slots_[index].Live()) ++index;
        return index;
    }

    // Forward iterator over the live entries, in slot order. `Project` maps an entry to
    // what the iterator yields (the entry, its key, its value).
    template <typename Table, typename Project>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using difference_type = std::ptrdiff_t;
        using reference = decltype(Project::Get(std::declval<Table&>().At(0)));
        using value_type = std::remove_cvref_t<reference>;
        using pointer = std::add_pointer_t<reference>;

        Iterator() = default;
        Iterator(Table* table, int32_t index) : table_(table), index_(index), version_(table->Version()) {}

        reference operator*() const { return Project::Get(table_->At(index_)); }
        pointer operator->() const { return &Project::Get(table_->At(index_)); }
        Iterator& operator++() {
            if (table_->Version() != version_) {
                throw InvalidOperationException("Collection was modified; enumeration operation may not execute.");
            }
            index_ = table_->NextLive(index_ + 1);
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

    private:
        Table* table_ = nullptr;
        int32_t index_ = 0;
        uint32_t version_ = 0;
    };

    template <typename Project, typename Table>
    static Iterator<Table, Project> Begin(Table* table) {
        return Iterator<Table, Project>(table, table->NextLive(0));
    }
    template <typename Project, typename Table>
    static Iterator<Table, Project> End(Table* table) {
        return Iterator<Table, Project>(table, table->Used());
    }

private:
    uint32_t BucketOf(uint32_t hash) const {
        return static_cast<uint32_t>((static_cast<uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> bucketShift_);
    }

    void Link(int32_t index, uint32_t hash) {
        Slot& slot = slots_[index];
        slot.hash = hash;
        int32_t& head = buckets_[BucketOf(hash)];
        slot.next = head;
        head = index;
    }

    void FreeSlot(int32_t index) {
        Slot& slot = slots_[index];
        slot.stored.~Stored();
        slot.next = -3 - freeList_;
        freeList_ = index;
        ++freeCount_;
        ++version_;
    }

    void Append(uint32_t hash, const Stored& value) {
        if (used_ == capacity_) Grow(capacity_ == 0 ? 4 : capacity_ * 2);
        ::new (&slots_[used_].stored) Stored(value);
        Link(used_, hash);
        ++used_;
    }

    static constexpr size_t SlotBytes(int32_t capacity) { return sizeof(Slot) * static_cast<size_t>(capacity); }
    static constexpr uint32_t BucketCountFor(int32_t capacity) {
        uint32_t count = 4;
        while (count < static_cast<uint32_t>(capacity)) count *= 2;
        return count;
    }
    static constexpr int BucketShiftFor(uint32_t count) { return 64 - std::countr_zero(count); }

    // Moves `other`'s entries here (this table is empty and has no arrays): its own
    // arrays change hands, given memory stays with it and the entries are moved out.
    void Take(OrderedHashTable& other) noexcept {
        if (other.slots_.get_deleter().owned) {
            slots_ = std::move(other.slots_);
            buckets_ = std::move(other.buckets_);
            retired_ = std::move(other.retired_);
            retiredUsed_ = std::exchange(other.retiredUsed_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
            used_ = std::exchange(other.used_, 0);
            freeList_ = std::exchange(other.freeList_, -1);
            freeCount_ = std::exchange(other.freeCount_, 0);
            bucketShift_ = std::exchange(other.bucketShift_, 0);
            bucketCount_ = std::exchange(other.bucketCount_, 0);
        } else {
            if (other.Count() > 0) Reserve(other.Count());
            for (int32_t i = 0; i < other.used_; ++i) {
                Slot& from = other.slots_[i];
                if (!from.Live()) continue;
                ::new (&slots_[used_].stored) Stored(std::move(from.stored));
                Link(used_, from.hash);
                ++used_;
            }
            other.Clear();
        }
        ++other.version_;
    }

    template <bool KeepOld, typename... Args>
    int32_t InsertCore(uint32_t hash, Args&&... args) {
        int32_t index;
        if (freeCount_ > 0) {
            index = freeList_;
            ::new (&slots_[index].stored) Stored(std::forward<Args>(args)...);
            freeList_ = -3 - slots_[index].next;
            --freeCount_;
        } else {
            index = used_;
            if (used_ == capacity_) {
                const int32_t capacity = capacity_ == 0 ? 4 : capacity_ * 2;
                Array<Slot> slots(new Slot[static_cast<size_t>(capacity)]);
                // Built while the arguments' storage still stands; a throw changes nothing.
                ::new (&slots[index].stored) Stored(std::forward<Args>(args)...);
                try {
                    Adopt<KeepOld>(std::move(slots), capacity);
                } catch (...) {
                    slots[index].stored.~Stored();
                    throw;
                }
            } else {
                ::new (&slots_[index].stored) Stored(std::forward<Args>(args)...);
            }
            ++used_;
        }
        Link(index, hash);
        ++version_;
        return index;
    }

    void Grow(int32_t capacity) { Adopt<false>(Array<Slot>(new Slot[static_cast<size_t>(capacity)]), capacity); }

    // Takes `slots` as the storage, bringing the entries over: moved, or with `KeepOld`
    // copied where they can be, the old storage then kept as it is until the next growth.
    // A copy that throws leaves the table as it was (and `slots` to the caller).
    template <bool KeepOld>
    void Adopt(Array<Slot>&& slots, int32_t capacity) {
        constexpr bool kCopy = KeepOld && std::is_copy_constructible_v<Stored>;
        for (int32_t i = 0; i < used_; ++i) {
            Slot& from = slots_[i];
            Slot& to = slots[i];
            to.hash = from.hash;
            to.next = from.next;
            if (!from.Live()) continue;
            if constexpr (kCopy) {
                try {
                    ::new (&to.stored) Stored(from.stored);
                } catch (...) {
                    for (int32_t j = 0; j < i; ++j) {
                        if (slots[j].Live()) slots[j].stored.~Stored();
                    }
                    throw;
                }
            } else {
                ::new (&to.stored) Stored(std::move(from.stored));
                from.stored.~Stored();
            }
        }
        if constexpr (kCopy) {
            DestroyRetired();
            retired_ = std::move(slots_);
            retiredUsed_ = used_;
        }
        slots_ = std::move(slots);
        capacity_ = capacity;
        const uint32_t count = BucketCountFor(capacity);
        if (count != bucketCount_ || !buckets_.get_deleter().owned) {
            buckets_ = Array<int32_t>(new int32_t[count]);
            bucketCount_ = count;
            bucketShift_ = BucketShiftFor(count);
            std::fill_n(buckets_.get(), count, -1);
            for (int32_t i = 0; i < used_; ++i) {
                if (slots_[i].Live()) Link(i, slots_[i].hash);
            }
        }
    }

    void DestroyRetired() {
        if constexpr (!std::is_trivially_destructible_v<Stored>) {
            for (int32_t i = 0; i < retiredUsed_; ++i) {
                if (retired_[i].Live()) retired_[i].stored.~Stored();
            }
        }
        retired_.reset();
        retiredUsed_ = 0;
    }

    void DestroyAll() {
        if constexpr (!std::is_trivially_destructible_v<Stored>) {
            for (int32_t i = 0; i < used_; ++i) {
                if (slots_[i].Live()) slots_[i].stored.~Stored();
            }
        }
    }

    Array<Slot> slots_;
    Array<int32_t> buckets_;
    // The storage an indexer's growth replaced, its entries still in place.
    Array<Slot> retired_;
    int32_t retiredUsed_ = 0;
    int32_t capacity_ = 0;
    int32_t used_ = 0;
    int32_t freeList_ = -1;
    int32_t freeCount_ = 0;
    int bucketShift_ = 0;
    uint32_t bucketCount_ = 0;
    uint32_t version_ = 0;
    [[no_unique_address]] Hasher hasher_{};
    [[no_unique_address]] KeyEq equal_{};
};

}  // namespace Engine::Detail
