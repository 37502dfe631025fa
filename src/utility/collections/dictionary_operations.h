#pragma once

#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <queue>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/lang/dictionary.h"
#include "engine/lang/errors.h"
#include "engine/lang/hash_set.h"
#include "utility/collections/sequence.h"
#include "utility/collections/sequence_operators.h"
#include "utility/collections/sequence_queries.h"
#include "utility/collections/source_cursor.h"
#include "utility/scene/engine_object_utils.h"

namespace Corvel::Utils {

namespace Detail {

// A dictionary refuses a missing key (a null reference) with its argument error.
template <typename K>
void RequireDictionaryKey(const K& key) {
    if (!EngineObjectUtils::IsAssigned(key)) throw Engine::ArgumentNullException();
}

// A value made without arguments: for a shared object a new object, not an empty pointer.
template <typename V>
V NewValue() {
    if constexpr (IsSharedPtr<V>::value) {
        return std::make_shared<typename V::element_type>();
    } else {
        return V{};
    }
}

}  // namespace Detail

// ArrayUtils' dictionary operations (add or replace, read with a fallback, read or
// create, refill) and conversions of sequences into dictionaries, groups, sets, linked
// lists and queues; reach them through ArrayUtils. Dictionaries are Engine::Dictionary,
// which keep their entries in insertion order.
//
// The read-or-create forms return a reference to the stored value (so a stored list can
// be filled in place), valid until the dictionary next changes.
class DictionaryOperations {
public:
    DictionaryOperations() = delete;

    // Replaces the value of a present key in its place, else adds the key at the end.
    template <typename K, typename V, typename H, typename E>
    static void AddOrSet(Engine::Dictionary<K, V, H, E>& dictionary, const std::type_identity_t<K>& key,
                         std::type_identity_t<V> val) {
        Detail::RequireDictionaryKey(key);
        dictionary.Set(key, std::move(val));
    }

    // The stored value, or `defaultVal` when the key is absent; never adds.
    template <typename K, typename V, typename H, typename E>
    static V GetValue(const Engine::Dictionary<K, V, H, E>& dictionary, const std::type_identity_t<K>& key,
                      std::type_identity_t<V> defaultVal) {
        Detail::RequireDictionaryKey(key);
        if (const V* stored = dictionary.Find(key)) return *stored;
        return defaultVal;
    }

    // The stored value, leaving the dictionary as it is; when absent, `value` is added.
    template <typename K, typename V, typename H, typename E>
    static V& GetOrSet(Engine::Dictionary<K, V, H, E>& dictionary, const std::type_identity_t<K>& key,
                       std::type_identity_t<V> value) {
        Detail::RequireDictionaryKey(key);
        if (V* stored = dictionary.Find(key)) return *stored;
        dictionary.Add(key, std::move(value));
        return *dictionary.Find(key);
    }

    // The stored value; when absent, a new value made without arguments is added.
    template <typename K, typename V, typename H, typename E>
    requires std::default_initializable<V>
    static V& GetValueOrCreate(Engine::Dictionary<K, V, H, E>& dictionary, const std::type_identity_t<K>& key) {
        return GetValueOrCreate(dictionary, key, [](const K&) { return Detail::NewValue<V>(); });
    }
    template <typename K, typename V, typename H, typename E>
    requires std::default_initializable<V>
    static V& GetOrNew(Engine::Dictionary<K, V, H, E>& dict, const std::type_identity_t<K>& key) {
        return GetValueOrCreate(dict, key);
    }

    // The stored value; when absent, `create(key)` is added. `create` runs only then.
    template <typename K, typename V, typename H, typename E, typename F>
    requires std::convertible_to<std::invoke_result_t<F&, const K&>, V>
    static V& GetValueOrCreate(Engine::Dictionary<K, V, H, E>& dictionary, const std::type_identity_t<K>& key,
                               F create) {
        Detail::RequireDictionaryKey(key);
        if (V* stored = dictionary.Find(key)) return *stored;
        dictionary.Add(key, V(std::invoke(create, key)));
        return *dictionary.Find(key);
    }

    // Replaces the content by the items of `items` under `keySelector(item)`, with plain
    // adding: a repeated key is the duplicate-key error, and the entries added before it
    // stay. As with lists, the items are read before the dictionary is cleared.
    template <typename K, typename T, typename H, typename E, Sequence S, ItemSelector<T> FK>
    requires std::same_as<SequenceElement<S>, T>
    static void SetItems(Engine::Dictionary<K, T, H, E>& dict, const S& items, FK keySelector) {
        auto snapshot = SequenceQueries::ToArray(items);
        dict.Clear();
        for (auto& item : snapshot) {
            K key = std::invoke(keySelector, item);
            Detail::RequireDictionaryKey(key);
            dict.Add(std::move(key), std::move(item));
        }
    }
    // The same with the value `valueSelector(item)`; for each item the key is taken first.
    template <typename K, typename V, typename H, typename E, Sequence S, ItemSelector<SequenceElement<S>> FK,
              ItemSelector<SequenceElement<S>> FV>
    static void SetItems(Engine::Dictionary<K, V, H, E>& dict, const S& items, FK keySelector, FV valueSelector) {
        auto snapshot = SequenceQueries::ToArray(items);
        dict.Clear();
        for (const auto& item : snapshot) {
            K key = std::invoke(keySelector, item);
            V value = std::invoke(valueSelector, item);
            Detail::RequireDictionaryKey(key);
            dict.Add(std::move(key), std::move(value));
        }
    }

    // A new dictionary from each key to the last item (or its selected value) that has it;
    // both selectors run for every item, repeated keys replace.
    template <Sequence S, ItemSelector<SequenceElement<S>> FK>
    static auto ToUniqueDictionary(const S& enumerable, FK keySelector) {
        using T = SequenceElement<S>;
        return ToUniqueDictionary(enumerable, std::move(keySelector), [](const T& item) { return item; });
    }
    template <Sequence S, ItemSelector<SequenceElement<S>> FK, ItemSelector<SequenceElement<S>> FV>
    static auto ToUniqueDictionary(const S& enumerable, FK keySelector, FV valueSelector) {
        using T = SequenceElement<S>;
        Engine::Dictionary<SelectedType<FK, T>, SelectedType<FV, T>> result;
        Detail::SourceCursor<T> e(AsEnumerable(enumerable));  // hands the selectors a copy of each item
        while (e.MoveNext()) {
            auto key = std::invoke(keySelector, e.Current());
            auto value = std::invoke(valueSelector, e.Current());
            AddOrSet(result, key, std::move(value));
        }
        return result;
    }

    // A new dictionary from each key to the array of its items in source order, the keys
    // in the order they first appear.
    template <Sequence S, ItemSelector<SequenceElement<S>> FK>
    static auto ToGroupDictionary(const S& enumerable, FK keySelector) {
        using T = SequenceElement<S>;
        using K = SelectedType<FK, T>;
        Engine::Dictionary<K, std::vector<T>> result;
        auto groups = SequenceOperators::DivideByFunc(enumerable, std::move(keySelector)).GetEnumerator();
        while (groups.MoveNext()) result.Add(groups.Current().first, groups.Current().second);
        return result;
    }

    // A new set of the items; repeats under default equality collapse.
    template <Sequence S>
    static Engine::HashSet<SequenceElement<S>> ToHashSet(const S& list) {
        const auto items = AsEnumerable(list);
        if (items.IsNull()) throw Engine::ArgumentNullException();
        Engine::HashSet<SequenceElement<S>> result;
        auto e = items.GetEnumerator();
        while (e.MoveNext()) result.Add(e.Current());
        return result;
    }

    // A new linked list of the items in enumeration order; a missing sequence is the
    // argument error.
    template <Sequence S>
    static std::list<SequenceElement<S>> ToLinkedList(const S& enumerable) {
        const auto items = AsEnumerable(enumerable);
        if (items.IsNull()) throw Engine::ArgumentNullException();
        std::list<SequenceElement<S>> result;
        auto e = items.GetEnumerator();
        while (e.MoveNext()) result.push_back(e.Current());
        return result;
    }

    // A new queue of the items; the first item comes out first.
    template <Sequence S>
    static std::queue<SequenceElement<S>> ToQueue(const S& enumerable) {
        const auto items = AsEnumerable(enumerable);
        if (items.IsNull()) throw Engine::ArgumentNullException();
        std::deque<SequenceElement<S>> result;
        auto e = items.GetEnumerator();
        while (e.MoveNext()) result.push_back(e.Current());
        return std::queue<SequenceElement<S>>(std::move(result));
    }
};

}  // namespace Corvel::Utils
