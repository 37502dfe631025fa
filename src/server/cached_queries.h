#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "engine/lang/equality.h"
#include "engine/lang/errors.h"
#include "engine/lang/type_id.h"

namespace Corvel::Brolt {

// A memo table of query answers. An entry belongs to one query function and one key: the
// 32-bit memo value (the key's hash XOR the function's identity) only places the entry,
// and the function and key themselves are compared, so two keys whose values collide keep
// their own answers. A stored none is an answer like any other.
class CachedQueries {
public:
    template <typename TKey, typename F>
    auto Query(const TKey& key, F query) -> std::decay_t<std::invoke_result_t<F&, const TKey&>> {
        return Lookup(key, IdentityOf(query), [&query, &key] { return query(key); });
    }
    // The key text "Static".
    template <typename F>
    auto Query(F query) -> std::decay_t<std::invoke_result_t<F&>> {
        return Lookup(std::string("Static"), IdentityOf(query), [&query] { return query(); });
    }
    void Clear() {
        _cache.clear();
        ++_clears;
    }
    size_t count() const { return _cache.size(); }
    // How many times the table was cleared: an owner that keeps answers of its own next to
    // the table knows them stale once this moves.
    uint64_t clears() const { return _clears; }

private:
    struct KeyBase {
        virtual ~KeyBase() = default;
        virtual bool Matches(const Engine::TypeIdentity* type, const void* key) const = 0;
    };
    template <typename TKey>
    struct TypedKey final : KeyBase {
        explicit TypedKey(const TKey& value) : value(value) {}
        bool Matches(const Engine::TypeIdentity* type, const void* key) const override {
            return type == Engine::TypeOf<TKey>() && Engine::Equals(value, *static_cast<const TKey*>(key));
        }
        TKey value;
    };
    struct Entry {
        const void* function = nullptr;
        std::unique_ptr<KeyBase> key;
        const Engine::TypeIdentity* valueType = nullptr;
        std::shared_ptr<void> value;
    };
    // A query function's identity: its type for a function object (every lambda has its
    // own), its address for a plain function. The hash part is a serial number given on
    // first use, the same for the same function for the whole run.
    struct Identity {
        const void* function;
        uint32_t hash;
    };
    static uint32_t Serial(const void* function);
    template <typename F>
    static Identity IdentityOf(const F& query) {
        if constexpr (std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>) {
            const void* address = reinterpret_cast<const void*>(query);
            return {address, Serial(address)};
        } else {
            // A function object's identity is its type: its serial is looked up once.
            static const uint32_t serial = Serial(Engine::TypeOf<F>());
            return {Engine::TypeOf<F>(), serial};
        }
    }
    template <typename TKey, typename Compute>
    auto Lookup(const TKey& key, Identity identity, Compute compute) -> std::decay_t<std::invoke_result_t<Compute&>> {
        using TValue = std::decay_t<std::invoke_result_t<Compute&>>;
        const int32_t memo = static_cast<int32_t>(static_cast<uint32_t>(Engine::GetHashCode(key)) ^ identity.hash);
        // Entries of one memo value are adjacent: walk them from the first, without finding
        // the range's end first.
        for (auto it = _cache.find(memo); it != _cache.end() && it->first == memo; ++it) {
            const Entry& entry = it->second;
            if (entry.function != identity.function || !entry.key->Matches(Engine::TypeOf<TKey>(), &key)) continue;
            if (entry.valueType != Engine::TypeOf<TValue>()) {
                throw Engine::InvalidCastException("The stored answer is of another type than the one asked for");
            }
            return *static_cast<const TValue*>(entry.value.get());
        }
        // Computed before anything is stored: the query may itself query or clear this table.
        TValue value = compute();
        Entry entry;
        entry.function = identity.function;
        entry.key = std::make_unique<TypedKey<TKey>>(key);
        entry.valueType = Engine::TypeOf<TValue>();
        entry.value = std::make_shared<TValue>(value);
        _cache.emplace(memo, std::move(entry));
        return value;
    }

    std::unordered_multimap<int32_t, Entry> _cache;
    uint64_t _clears = 0;
};

}  // namespace Corvel::Brolt
