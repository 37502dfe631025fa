#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "app/game/object_ref.h"
#include "core/extra/object_referenceable.h"
#include "engine/lang/dictionary.h"
#include "engine/lang/enumerable.h"
#include "engine/lang/text.h"
#include "utility/collections/dictionary_operations.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

// Item look-ups by name or condition. None when nothing matches; nothing is logged.
class GameDBUtils {
public:
    GameDBUtils() = delete;

    template <typename T = DB::DBItem, std::predicate<const Engine::Ref<T>&> Predicate>
    static Engine::Ref<T> FindItem(Predicate predicate) {
        for (size_t i = 0; i < DB::DBList::GetItems<T>().size(); ++i) {
            Engine::Ref<T> item = ItemAt<T>(i);
            if (item && predicate(item)) return item;
        }
        return {};
    }
    // The first item named exactly `name`; else the first whose name contains it, ignoring case.
    template <typename T = DB::DBItem>
    static Engine::Ref<T> FindItem(std::string_view name) {
        if (Engine::Ref<T> exact = FindItem<T>([name](const Engine::Ref<T>& item) { return item->name() == name; })) {
            return exact;
        }
        return FindItem<T>([name](const Engine::Ref<T>& item) { return ContainsIgnoreCase(item->name(), name); });
    }
    // In registry order, evaluated as the sequence is read.
    template <typename T = DB::DBItem, std::predicate<const Engine::Ref<T>&> Predicate>
    static Engine::Enumerable<Engine::Ref<T>> FindItems(Predicate predicate) {
        return Engine::Enumerable<Engine::Ref<T>>::FromGenerator(&WalkItems<T, Predicate>, std::move(predicate));
    }
    template <typename T = DB::DBItem>
    static Engine::Enumerable<Engine::Ref<T>> FindItems(std::string_view name) {
        return FindItems<T>(
            [name = std::string(name)](const Engine::Ref<T>& item) { return ContainsIgnoreCase(item->name(), name); });
    }

    // The target, at the end of its reference chain, of the item's sub-asset under `key`
    // when that is an ObjectRefInfo; none otherwise. A target of another type is the
    // invalid-cast error.
    template <typename T>
    static Engine::Ref<T> LoadFromReference(const DB::IDBItem* item, std::string_view key) {
        const Engine::Ref<ObjectRefInfo> reference = DB::DBUtils::Load<ObjectRefInfo>(item, key);
        if (!reference) return {};
        return ObjectReferenceableUtils::GetTarget<T>(*reference);
    }

    static bool ContainsIgnoreCase(std::string_view text, std::string_view value) {
        return Engine::Text::Contains(text, value, Engine::Text::StringComparison::OrdinalIgnoreCase);
    }

private:
    // The registry's list is read afresh for each item: a predicate, or the reader between
    // two steps, may change or clear the registry.
    template <typename T>
    static Engine::Ref<T> ItemAt(size_t index) {
        const std::vector<Engine::Ref<T>>& items = DB::DBList::GetItems<T>();
        return index < items.size() ? items[index] : Engine::Ref<T>();
    }
    template <typename T, typename Predicate>
    static Engine::Generator<Engine::Ref<T>> WalkItems(Predicate predicate) {
        for (size_t i = 0; i < DB::DBList::GetItems<T>().size(); ++i) {
            Engine::Ref<T> item = ItemAt<T>(i);
            if (item && predicate(item)) co_yield std::move(item);
        }
    }
};

// Small helpers of the screens, races and scene data.
class GameUtils {
public:
    GameUtils() = delete;

    // Wrapped into 0 ... size - 1; the size is positive.
    static int32_t GetLoopedIndex(int32_t index, int32_t size) {
        return index < 0 ? ((index % size) + size) % size : index % size;
    }
    // The element at index mod count; the index is non-negative, the list not empty.
    template <typename List>
    static decltype(auto) GetLoopedValue(const List& list, int32_t index) {
        return list[static_cast<size_t>(index) % static_cast<size_t>(std::size(list))];
    }
    // The element would not outlive a temporary list.
    template <typename List>
    requires(!std::is_lvalue_reference_v<List>) static void GetLoopedValue(List&& list, int32_t index) = delete;

    // A random length in [min, max) of random character codes 32 ... 127, both included.
    static std::string GenerateWord(int32_t minWordLength, int32_t maxWordLength);
    // A random count in [min, max) of such words joined by single blanks.
    static std::string GenerateWords(int32_t minWordsCount, int32_t maxWordsCount, int32_t minWordLength,
                                     int32_t maxWordLength);

    // The value under the key; when absent, the factory's value (made from nothing or from
    // the key) is added under it and returned.
    template <typename K, typename V, typename H, typename E, typename F>
    static V GetOrAddValue(Engine::Dictionary<K, V, H, E>& dictionary, const std::type_identity_t<K>& key, F factory) {
        if constexpr (std::is_invocable_v<F&, const K&>) {
            return Utils::DictionaryOperations::GetValueOrCreate(dictionary, key, std::move(factory));
        } else {
            return Utils::DictionaryOperations::GetValueOrCreate(dictionary, key,
                                                                 [&factory](const K&) { return factory(); });
        }
    }

    // The array, or an empty one for none.
    template <typename T>
    static std::shared_ptr<std::vector<T>> OrEmpty(std::shared_ptr<std::vector<T>> array) {
        return array ? std::move(array) : std::make_shared<std::vector<T>>();
    }
    // The first element that is set, as a T (another type is the invalid-cast error); none
    // when all are none.
    template <typename T, typename Array>
    static Engine::Ref<T> GetFirst(const Array& array) {
        for (const auto& element : array) {
            if (!element) continue;
            Engine::Ref<T> typed = Engine::Ref<Engine::Object>(element).template As<T>();
            if (!typed)
                throw Engine::InvalidCastException("The first element is of another type: " + element->ToString());
            return typed;
        }
        return {};
    }

    // Runs the action on a set object: true; false for none.
    template <typename T, typename Action>
    static bool SafeCall(const T& obj, Action&& action) {
        if (!obj) return false;
        std::invoke(std::forward<Action>(action), obj);
        return true;
    }
    // The getter's value for a set source, else the default (false, 0, 0.0 or none).
    template <typename T, typename Getter, typename R = std::invoke_result_t<Getter&, const T&>>
    static R SafeGet(const T& source, Getter getter, R defaultValue = R{}) {
        if (!source) return defaultValue;
        return std::invoke(getter, source);
    }

    // Clears `instance` when it holds `target` (none holds none): true; else false.
    template <typename T>
    static bool ClearInstance(const T* target, Engine::Ref<T>& instance) {
        if (instance.get() != target) return false;
        instance = {};
        return true;
    }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
