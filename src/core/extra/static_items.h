#pragma once

#include "engine/lang/hash_set.h"

namespace Corvel::Brolt {

// A process-wide set of the live objects of one kind, which components join while they
// exist so that others can walk all of them.
template <typename T>
class StaticItems {
public:
    StaticItems() = delete;

    static const Engine::HashSet<T>& items() { return _items(); }
    static bool Add(const T& item) { return _items().Add(item); }
    static bool Remove(const T& item) { return _items().Remove(item); }

private:
    static Engine::HashSet<T>& _items() {
        static Engine::HashSet<T> set;
        return set;
    }
};

class StaticItemsUtils {
public:
    StaticItemsUtils() = delete;

    template <typename T>
    static bool AddToItems(const T& item) {
        return StaticItems<T>::Add(item);
    }
    template <typename T>
    static bool RemoveFromItems(const T& item) {
        return StaticItems<T>::Remove(item);
    }
};

}  // namespace Corvel::Brolt
