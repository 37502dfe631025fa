#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/lang/equality.h"
#include "engine/lang/ordered_hash_table.h"

namespace Engine {

// A set with the Dictionary's storage rules: insertion order, removed places reused most
// recently freed first, Clear starts the order afresh, changes during enumeration raise
// on the next step. Unlike Dictionary, a set that removals leave empty also starts its
// order afresh, as the runtime the game was written for does.
template <typename T, typename Hasher = DefaultHasher<T>, typename KeyEq = DefaultEquality<T>>
class HashSet {
    struct Identity {
        static const T& Get(const T& item) { return item; }
    };
    using Table = Detail::OrderedHashTable<T, T, T, Identity, Hasher, KeyEq>;

    template <typename Q>
    static constexpr bool kLookup =
        !std::is_same_v<std::remove_cvref_t<Q>, T> && Table::kTransparent &&
        std::is_invocable_v<const Hasher&, const Q&> && std::is_invocable_r_v<bool, const KeyEq&, const T&, const Q&>;

public:
    using value_type = T;
    using const_iterator = typename Table::template Iterator<const Table, Identity>;
    using iterator = const_iterator;

    HashSet() = default;
    explicit HashSet(int32_t capacity, Hasher hasher = {}, KeyEq equal = {})
        : table_(capacity, std::move(hasher), std::move(equal)) {}
    HashSet(Hasher hasher, KeyEq equal) : table_(std::move(hasher), std::move(equal)) {}
    HashSet(std::initializer_list<T> items) {
        for (const T& item : items) Add(item);
    }
    template <typename Range>
    requires(!std::is_same_v<std::remove_cvref_t<Range>, HashSet>) explicit HashSet(const Range& items) {
        UnionWith(items);
    }

    int32_t Count() const { return table_.Count(); }

    // False when the item was already present (the set is then unchanged).
    bool Add(const T& item) { return AddCore(item); }
    bool Add(T&& item) { return AddCore(std::move(item)); }

    bool Contains(const T& item) const { return table_.FindIndex(item) >= 0; }
    template <typename Q>
    requires kLookup<Q>
    bool Contains(const Q& item) const { return table_.FindIndex(item) >= 0; }

    bool Remove(const T& item) { return RemoveCore(item); }
    template <typename Q>
    requires kLookup<Q>
    bool Remove(const Q& item) { return RemoveCore(item); }

    void Clear() { table_.Clear(); }
    void EnsureCapacity(int32_t capacity) { table_.Reserve(capacity); }

    // Adds each item of the range in its order.
    template <typename Range>
    void UnionWith(const Range& items) {
        if (static_cast<const void*>(&items) == this) return;
        for (const auto& item : items) Add(item);
    }

    // Removes each item of the range in its order.
    template <typename Range>
    void ExceptWith(const Range& items) {
        if (static_cast<const void*>(&items) == this) {
            Clear();
            return;
        }
        for (const auto& item : items) Remove(item);
    }

    // Keeps only the items also in the range; the others are removed in entry order.
    template <typename Range>
    void IntersectWith(const Range& items) {
        if (static_cast<const void*>(&items) == this || Count() == 0) return;
        std::vector<bool> keep(static_cast<size_t>(table_.Used()), false);
        for (const auto& item : items) {
            const int32_t index = table_.FindIndex(item);
            if (index >= 0) keep[static_cast<size_t>(index)] = true;
        }
        for (int32_t i = 0; i < table_.Used(); ++i) {
            if (table_.LiveAt(i) && !keep[static_cast<size_t>(i)]) table_.RemoveAt(i);
        }
        table_.ResetOrderIfEmpty();
    }

    const_iterator begin() const { return Table::template Begin<Identity>(&table_); }
    const_iterator end() const { return Table::template End<Identity>(&table_); }

private:
    template <typename Q>
    bool RemoveCore(const Q& item) {
        if (!table_.Remove(item, [](T&) {})) return false;
        table_.ResetOrderIfEmpty();
        return true;
    }

    template <typename U>
    bool AddCore(U&& item) {
        const uint32_t hash = table_.HashOf(item);
        if (table_.FindIndex(item, hash) >= 0) return false;
        table_.Insert(hash, std::forward<U>(item));
        return true;
    }

    Table table_;
};

}  // namespace Engine
