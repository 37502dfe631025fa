#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/pooling/selection_collection.h"
#include "engine/lang/equality.h"
#include "utility/collections/indexed_list.h"
#include "utility/collections/read_only_list.h"
#include "utility/collections/sequence.h"
#include "utility/collections/sequence_queries.h"
#include "utility/scene/engine_object_utils.h"

namespace Corvel::Utils {

namespace Detail {

// A collection filled one item at a time with its own add (hash sets, the engine's
// collections) or, for the standard containers, at its end.
template <typename C, typename T>
concept AddableCollection = requires(C& c, const T& item) {
    c.Clear();
    c.Add(item);
};
template <typename C, typename T>
concept BackInsertable = requires(C& c, const T& item) {
    c.clear();
    c.push_back(item);
};

}  // namespace Detail

// ArrayUtils' operations that change lists in place, fill collections anew, copy arrays,
// hand out shared empty arrays and read-only views, walk collections and project lists;
// reach them through ArrayUtils.
class ListEditing {
public:
    ListEditing() = delete;

    // Removes and returns the last item; on an empty list the out-of-range error, and the
    // list stays as it is.
    template <typename T>
    static T Pop(std::vector<T>& list) {
        if (list.empty()) Detail::RaiseIndexOutOfRange();
        T item = std::move(list.back());
        list.pop_back();
        return item;
    }

    // Inserts `item` right after the last item that satisfies `predicate`, searched from
    // the end (items before the match are never asked); first when none does.
    template <typename T, ItemPredicate<T> F>
    static void InsertAfter(std::vector<T>& list, std::type_identity_t<T> item, F predicate) {
        int32_t position = Detail::ClampCount(list.size()) - 1;
        while (position >= 0 && !std::invoke(predicate, Detail::ListAt(list, position))) --position;
        // A predicate that shrank the list may have left the place past its end.
        if (position + 1 > Detail::ClampCount(list.size())) Detail::RaiseIndexOutOfRange();
        list.insert(list.begin() + (position + 1), std::move(item));
    }

    // The same rule on a linked list: after the last node whose value satisfies
    // `predicat`, else a new first node.
    template <typename T, ItemPredicate<T> F>
    static void AddAfter(std::list<T>& list, std::type_identity_t<T> item, F predicat) {
        for (auto node = list.end(); node != list.begin();) {
            --node;
            if (std::invoke(predicat, *node)) {
                list.insert(std::next(node), std::move(item));
                return;
            }
        }
        list.push_front(std::move(item));
    }

    // Removes the first item that satisfies `predicate`; false, with nothing changed, when
    // none does.
    template <typename T, ItemPredicate<T> F>
    static bool RemoveOne(std::vector<T>& list, F predicate) {
        for (int32_t i = 0; i < Detail::ClampCount(list.size()); ++i) {
            if (std::invoke(predicate, Detail::ListAt(list, i))) {
                list.erase(list.begin() + i);
                return true;
            }
        }
        return false;
    }

    // For each entry of `removeItems`, in order, removes the first equal item of `list`;
    // returns how many entries found one.
    template <typename T, Sequence S>
    requires std::same_as<SequenceElement<S>, T>
    static int32_t RemoveAll(std::vector<T>& list, const S& removeItems) {
        int32_t removed = 0;
        auto e = AsEnumerable(removeItems).GetEnumerator();
        while (e.MoveNext()) {
            const T entry = e.Current();
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (Engine::Equals(list[i], entry)) {
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                    ++removed;
                    break;
                }
            }
        }
        return removed;
    }

    // Replaces the content of `list` by the items of `items`, in enumeration order. The
    // items are read before the target is cleared, so a source that is the target itself,
    // or reads it lazily, refills it instead of emptying it; an error while reading leaves
    // the target untouched.
    template <typename T, Sequence S>
    requires std::convertible_to<SequenceElement<S>, T>
    static void SetItems(std::vector<T>& list, const S& items) {
        auto snapshot = SequenceQueries::ToArray(items);
        list.clear();
        list.insert(list.end(), std::make_move_iterator(snapshot.begin()), std::make_move_iterator(snapshot.end()));
    }

    // The same for any other collection, added one by one with its own add (a hash set
    // collapses repeats).
    template <typename C, Sequence S>
    requires(Detail::AddableCollection<C, SequenceElement<S>> ||
             (Detail::BackInsertable<C, SequenceElement<S>> &&
              !Detail::IsVector<C>::value)) static void SetItems(C& collection, const S& items) {
        auto snapshot = SequenceQueries::ToArray(items);
        if constexpr (Detail::AddableCollection<C, SequenceElement<S>>) {
            collection.Clear();
            for (auto& item : snapshot) collection.Add(std::move(item));
        } else {
            collection.clear();
            for (auto& item : snapshot) collection.push_back(std::move(item));
        }
    }

    // Every element back to the default of T; the length stays.
    template <typename T>
    static void Reset(std::vector<T>& array) {
        std::fill(array.begin(), array.end(), T{});
    }

    template <typename T>
    static std::vector<T> CreateCopy(const std::vector<T>& array) {
        return array;
    }

    // The one shared zero-length array of T: the same object on every call.
    template <typename T>
    static const std::vector<T>& EmptyArray() {
        static const std::vector<T> empty;
        return empty;
    }

    // A live read-only view of the list, borrowing it (a list given by reference) or
    // sharing it (a list given by shared pointer).
    template <typename T>
    static ReadOnlyList<T> AsReadOnly(const std::vector<T>& list) {
        return ReadOnlyList<T>::Borrow(list);
    }
    // A temporary would be gone before the view's first read: share it instead.
    template <typename T>
    static ReadOnlyList<T> AsReadOnly(const std::vector<T>&& list) = delete;
    template <typename T>
    static ReadOnlyList<T> AsReadOnly(std::shared_ptr<std::vector<T>> list) {
        if (!list) throw Engine::ArgumentNullException();
        return ReadOnlyList<T>(std::move(list));
    }
    // As AsReadOnly, and a view of EmptyArray<T>() when no list is given.
    template <typename T>
    static ReadOnlyList<T> AsReadOnlyOrEmpty(const std::vector<T>* list) {
        return ReadOnlyList<T>::Borrow(list != nullptr ? *list : EmptyArray<T>());
    }
    template <typename T>
    static ReadOnlyList<T> AsReadOnlyOrEmpty(std::shared_ptr<std::vector<T>> list) {
        if (!list) return ReadOnlyList<T>::Borrow(EmptyArray<T>());
        return ReadOnlyList<T>(std::move(list));
    }

    // Calls `action` with every item: an indexed list from position 0 up, reading the count
    // again before every step (items the action appends are visited too); any other
    // sequence in enumeration order, closed afterwards also on error.
    template <IndexedList L, std::invocable<const ListElement<L>&> F>
    static void ForEach(const L& list, F action) {
        for (int32_t i = 0; i < Detail::ListCount(list); ++i) std::invoke(action, Detail::ListAt(list, i));
    }
    template <Sequence S, std::invocable<const SequenceElement<S>&> F>
    requires(!IndexedList<S>) static void ForEach(const S& list, F action) {
        auto e = AsEnumerable(list).GetEnumerator();
        while (e.MoveNext()) std::invoke(action, e.Current());
    }

    // As ForEach over a list, skipping items that are missing references.
    template <typename T, std::invocable<const T&> F>
    static void SafeForEach(const std::vector<T>& list, F action) {
        for (int32_t i = 0; i < Detail::ClampCount(list.size()); ++i) {
            T item = Detail::ListAt(list, i);
            if (EngineObjectUtils::IsAssigned(item)) std::invoke(action, item);
        }
    }

    // A new array of `selector` applied to each item: an indexed list by position, from a
    // count read once; a collection in enumeration order.
    template <IndexedList L, ItemSelector<ListElement<L>> F>
    static std::vector<SelectedType<F, ListElement<L>>> SelectArray(const L& list, F selector) {
        const int32_t count = Detail::ListCount(list);
        std::vector<SelectedType<F, ListElement<L>>> result;
        result.reserve(static_cast<std::size_t>(count));
        for (int32_t i = 0; i < count; ++i) result.push_back(std::invoke(selector, Detail::ListAt(list, i)));
        return result;
    }
    template <Sequence C, ItemSelector<SequenceElement<C>> F>
    requires(Detail::Countable<C> &&
             !IndexedList<C>) static std::vector<SelectedType<F, SequenceElement<C>>> SelectArray(const C& list,
                                                                                                  F selector) {
        std::vector<SelectedType<F, SequenceElement<C>>> result;
        result.reserve(static_cast<std::size_t>(std::max(Detail::CountOf(list), 0)));
        auto e = AsEnumerable(list).GetEnumerator();
        while (e.MoveNext()) result.push_back(std::invoke(selector, e.Current()));
        return result;
    }

    // A live read-only view showing each item of `list` through `selector` when read.
    template <typename TSource, ItemSelector<TSource> F>
    static Collections::SelectionCollection<SelectedType<F, TSource>> ToSelectionCollection(
        const std::vector<TSource>& list, F selector) {
        return Collections::SelectionCollection<SelectedType<F, TSource>>::SelectCollection(list, std::move(selector));
    }
    // A temporary would be gone before the view's first read: share it instead.
    template <typename TSource, ItemSelector<TSource> F>
    static Collections::SelectionCollection<SelectedType<F, TSource>> ToSelectionCollection(
        const std::vector<TSource>&& list, F selector) = delete;
    template <typename TSource, ItemSelector<TSource> F>
    static Collections::SelectionCollection<SelectedType<F, TSource>> ToSelectionCollection(
        std::shared_ptr<std::vector<TSource>> list, F selector) {
        return Collections::SelectionCollection<SelectedType<F, TSource>>::SelectCollection(std::move(list),
                                                                                            std::move(selector));
    }
};

}  // namespace Corvel::Utils
