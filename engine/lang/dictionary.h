#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/lang/any.h"
#include "engine/lang/equality.h"
#include "engine/lang/errors.h"
#include "engine/lang/ordered_hash_table.h"

namespace Engine {

namespace Detail {

// A key as error messages show it.
template <typename K>
std::string KeyText(const K& key) {
    if constexpr (std::is_constructible_v<Any, const K&>) {
        return Any(key).ToString();
    } else {
        return std::string(TypeOf<K>()->name);
    }
}

}  // namespace Detail

// A hash map that enumerates its entries in insertion order, reusing the places of
// removed entries (the most recently freed first) and starting afresh after Clear; see
// OrderedHashTable for the layout. With the default comparers a std::string key is also
// found by a std::string_view or a literal, without building a string.
//
// Changing the dictionary while enumerating it raises InvalidOperationException on the
// next step of the enumeration; writing through a value reference is no change.
template <typename K, typename V, typename Hasher = DefaultHasher<K>, typename KeyEq = DefaultEquality<K>>
class Dictionary {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;

private:
    struct KeyOfEntry {
        static const K& Get(const value_type& entry) { return entry.first; }
    };
    using Table = Detail::OrderedHashTable<K, std::pair<K, V>, value_type, KeyOfEntry, Hasher, KeyEq>;

    struct EntryProjection {
        static value_type& Get(value_type& e) { return e; }
        static const value_type& Get(const value_type& e) { return e; }
    };
    struct KeyProjection {
        static const K& Get(const value_type& e) { return e.first; }
    };
    struct ValueProjection {
        static V& Get(value_type& e) { return e.second; }
        static const V& Get(const value_type& e) { return e.second; }
    };

    // A lookup key other than K itself, allowed when both comparers are transparent.
    template <typename Q>
    static constexpr bool kLookup =
        !std::is_same_v<std::remove_cvref_t<Q>, K> && Table::kTransparent &&
        std::is_invocable_v<const Hasher&, const Q&> && std::is_invocable_r_v<bool, const KeyEq&, const K&, const Q&>;

    template <typename Project, bool Const>
    class View {
        using Owner = std::conditional_t<Const, const Table, Table>;

    public:
        explicit View(Owner* table) : table_(table) {}
        auto begin() const { return Table::template Begin<Project>(table_); }
        auto end() const { return Table::template End<Project>(table_); }
        int32_t Count() const { return table_->Count(); }

    private:
        Owner* table_;
    };

public:
    using iterator = typename Table::template Iterator<Table, EntryProjection>;
    using const_iterator = typename Table::template Iterator<const Table, EntryProjection>;

    Dictionary() = default;
    explicit Dictionary(int32_t capacity, Hasher hasher = {}, KeyEq equal = {})
        : table_(capacity, std::move(hasher), std::move(equal)) {}
    Dictionary(Hasher hasher, KeyEq equal) : table_(std::move(hasher), std::move(equal)) {}
    // Adds each pair in order; a repeated key raises as Add does.
    Dictionary(std::initializer_list<std::pair<K, V>> entries) {
        table_.Reserve(static_cast<int32_t>(entries.size()));
        for (const auto& entry : entries) Add(entry.first, entry.second);
    }

    int32_t Count() const { return table_.Count(); }
    const Hasher& GetHasher() const { return table_.GetHasher(); }
    const KeyEq& GetKeyEq() const { return table_.GetKeyEq(); }

    // ArgumentException when the key is present.
    void Add(const K& key, const V& value) { AddCore(key, value); }
    void Add(K&& key, V&& value) { AddCore(std::move(key), std::move(value)); }
    void Add(const K& key, V&& value) { AddCore(key, std::move(value)); }
    bool TryAdd(const K& key, const V& value) {
        const uint32_t hash = table_.HashOf(key);
        if (table_.FindIndex(key, hash) >= 0) return false;
        table_.Insert(hash, key, value);
        return true;
    }

    // The indexer's set: replaces the value of a present key in its place, else adds.
    template <typename U = V>
    void Set(const K& key, U&& value) {
        const uint32_t hash = table_.HashOf(key);
        const int32_t index = table_.FindIndex(key, hash);
        if (index >= 0) {
            table_.At(index).second = std::forward<U>(value);
            table_.Touch();
        } else {
            table_.Insert(hash, key, std::forward<U>(value));
        }
    }

    // Set by a key of another type (a view): the key is built only when it is added. The
    // value is taken before the insertion, so one read from this table survives a growth.
    template <typename Q, typename U = V>
    requires kLookup<Q> && std::is_constructible_v<K, const Q&>
    void Set(const Q& key, U&& value) {
        const uint32_t hash = table_.HashOf(key);
        const int32_t index = table_.FindIndex(key, hash);
        if (index >= 0) {
            table_.At(index).second = std::forward<U>(value);
            table_.Touch();
        } else {
            V built(std::forward<U>(value));
            const int32_t added =
                table_.Insert(hash, std::piecewise_construct, std::forward_as_tuple(key), std::tuple<>());
            table_.At(added).second = std::move(built);
        }
    }

    // The value of the key, added as V{} when absent. References taken before it stay
    // readable (`d[k] = d[j]` reads d[j] first), where the entries can be copied.
    V& operator[](const K& key) {
        const uint32_t hash = table_.HashOf(key);
        int32_t index = table_.FindIndex(key, hash);
        if (index < 0) {
            index = table_.InsertKeepingOld(hash, std::piecewise_construct, std::forward_as_tuple(key), std::tuple<>());
        }
        return table_.At(index).second;
    }
    V& operator[](K&& key) {
        const uint32_t hash = table_.HashOf(key);
        int32_t index = table_.FindIndex(key, hash);
        if (index < 0) {
            index = table_.InsertKeepingOld(hash, std::piecewise_construct, std::forward_as_tuple(std::move(key)),
                                            std::tuple<>());
        }
        return table_.At(index).second;
    }

    // KeyNotFoundException when absent.
    V& At(const K& key) { return AtCore(key); }
    const V& At(const K& key) const { return const_cast<Dictionary*>(this)->AtCore(key); }
    template <typename Q>
    requires kLookup<Q> V& At(const Q& key) { return AtCore(key); }
    template <typename Q>
    requires kLookup<Q>
    const V& At(const Q& key) const { return const_cast<Dictionary*>(this)->AtCore(key); }

    // The value of the key, or null; valid until the next change.
    V* Find(const K& key) { return FindCore(key); }
    const V* Find(const K& key) const { return const_cast<Dictionary*>(this)->FindCore(key); }
    template <typename Q>
    requires kLookup<Q> V* Find(const Q& key) { return FindCore(key); }
    template <typename Q>
    requires kLookup<Q>
    const V* Find(const Q& key) const { return const_cast<Dictionary*>(this)->FindCore(key); }

    bool TryGetValue(const K& key, V& value) const { return TryGetCore(key, value); }
    template <typename Q>
    requires kLookup<Q>
    bool TryGetValue(const Q& key, V& value) const { return TryGetCore(key, value); }

    bool ContainsKey(const K& key) const { return table_.FindIndex(key) >= 0; }
    template <typename Q>
    requires kLookup<Q>
    bool ContainsKey(const Q& key) const { return table_.FindIndex(key) >= 0; }

    // Compares with the system's default equality of V.
    bool ContainsValue(const V& value) const {
        for (int32_t i = 0; i < table_.Used(); ++i) {
            if (table_.LiveAt(i) && Engine::Equals(table_.At(i).second, value)) return true;
        }
        return false;
    }

    bool Remove(const K& key) {
        return table_.Remove(key, [](std::pair<K, V>&) {});
    }
    template <typename Q>
    requires kLookup<Q>
    bool Remove(const Q& key) {
        return table_.Remove(key, [](std::pair<K, V>&) {});
    }
    // Hands the removed value out through `value`.
    bool Remove(const K& key, V& value) {
        return table_.Remove(key, [&](std::pair<K, V>& entry) { value = std::move(entry.second); });
    }

    void Clear() { table_.Clear(); }
    void EnsureCapacity(int32_t capacity) { table_.Reserve(capacity); }
    // EnsureCapacity of an empty dictionary with its first arrays in `memory`, which the
    // caller keeps alive as long as the dictionary (see OrderedHashTable::ReserveIn).
    static constexpr size_t StorageBytes(int32_t capacity) { return Table::StorageBytes(capacity); }
    static constexpr size_t kStorageAlign = Table::kStorageAlign;
    void EnsureCapacityIn(int32_t capacity, void* memory) { table_.ReserveIn(capacity, memory); }

    iterator begin() { return Table::template Begin<EntryProjection>(&table_); }
    iterator end() { return Table::template End<EntryProjection>(&table_); }
    const_iterator begin() const { return Table::template Begin<EntryProjection>(&table_); }
    const_iterator end() const { return Table::template End<EntryProjection>(&table_); }

    // Live views in entry order.
    View<KeyProjection, true> Keys() const { return View<KeyProjection, true>(&table_); }
    View<ValueProjection, false> Values() { return View<ValueProjection, false>(&table_); }
    View<ValueProjection, true> Values() const { return View<ValueProjection, true>(&table_); }

private:
    template <typename KK, typename VV>
    void AddCore(KK&& key, VV&& value) {
        const uint32_t hash = table_.HashOf(key);
        if (table_.FindIndex(key, hash) >= 0) {
            throw ArgumentException("An item with the same key has already been added. Key: " + Detail::KeyText(key));
        }
        table_.Insert(hash, std::forward<KK>(key), std::forward<VV>(value));
    }

    template <typename Q>
    V* FindCore(const Q& key) {
        const int32_t index = table_.FindIndex(key);
        return index >= 0 ? &table_.At(index).second : nullptr;
    }

    template <typename Q>
    V& AtCore(const Q& key) {
        if (V* value = FindCore(key)) return *value;
        std::string text;
        if constexpr (std::is_same_v<Q, K>) {
            text = Detail::KeyText(key);
        } else if constexpr (std::is_constructible_v<K, const Q&>) {
            text = Detail::KeyText(K(key));
        } else {
            text = TypeOf<Q>()->name;
        }
        throw KeyNotFoundException("The given key '" + text + "' was not present in the dictionary.");
    }

    template <typename Q>
    bool TryGetCore(const Q& key, V& value) const {
        const int32_t index = table_.FindIndex(key);
        if (index < 0) return false;
        value = table_.At(index).second;
        return true;
    }

    Table table_;
};

}  // namespace Engine
