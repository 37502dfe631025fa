#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/lang/any.h"
#include "engine/lang/enumerable.h"
#include "engine/lang/equality.h"
#include "engine/lang/errors.h"
#include "utility/collections/indexed_list.h"
#include "utility/collections/sequence.h"

namespace Corvel::Collections {

// A live, read-only view of another list through a selector: reading item i reads item i
// of the inner list and passes it through the selector at that moment, so the view always
// shows the inner list as it is now and copies nothing. Every changing operation is
// refused with the not-implemented error.
//
// The inner list belongs to whoever made the view. SelectCollection over a shared pointer
// shares it; over a reference it borrows it, and the list must outlive the view.
template <typename T>
class SelectionCollection {
public:
    using value_type = T;

    // Where the items come from.
    class ISelector {
    public:
        virtual ~ISelector() = default;
        virtual int32_t Count() const = 0;
        // The inner list's identity (what the view would lock on, were it locked).
        virtual const void* collection() const = 0;
        // Called with 0 <= index < Count().
        virtual T Get(int32_t index) const = 0;
    };

    template <typename TSource>
    class CustomSelector final : public ISelector {
    public:
        CustomSelector(std::shared_ptr<const std::vector<TSource>> list, std::function<T(const TSource&)> selector)
            : _list(std::move(list)), _selector(std::move(selector)) {}

        int32_t Count() const override { return Utils::Detail::ClampCount(_list->size()); }
        const void* collection() const override { return _list.get(); }
        T Get(int32_t index) const override { return _selector((*_list)[static_cast<std::size_t>(index)]); }

    private:
        std::shared_ptr<const std::vector<TSource>> _list;
        std::function<T(const TSource&)> _selector;
    };

    explicit SelectionCollection(std::shared_ptr<const ISelector> selector) : _selector(std::move(selector)) {
        if (!_selector) throw Engine::ArgumentNullException();
    }

    template <typename TSource, typename F>
    requires std::convertible_to<std::invoke_result_t<F&, const TSource&>, T>
    static SelectionCollection SelectCollection(std::shared_ptr<std::vector<TSource>> list, F selector) {
        if (!list) throw Engine::ArgumentNullException();
        return Make<TSource>(std::move(list), std::move(selector));
    }
    template <typename TSource, typename F>
    requires std::convertible_to<std::invoke_result_t<F&, const TSource&>, T>
    static SelectionCollection SelectCollection(std::shared_ptr<const std::vector<TSource>> list, F selector) {
        if (!list) throw Engine::ArgumentNullException();
        return Make<TSource>(std::move(list), std::move(selector));
    }
    template <typename TSource, typename F>
    requires std::convertible_to<std::invoke_result_t<F&, const TSource&>, T>
    static SelectionCollection SelectCollection(const std::vector<TSource>& list, F selector) {
        return Make<TSource>(Utils::Detail::Unowned(list), std::move(selector));
    }
    // A temporary would be gone before the view's first read: share it instead.
    template <typename TSource, typename F>
    static SelectionCollection SelectCollection(const std::vector<TSource>&& list, F selector) = delete;

    int32_t Count() const { return _selector->Count(); }

    // The shown item at `index`, computed on each read; outside 0 to Count() - 1 the
    // list's out-of-range error.
    T operator[](int32_t index) const {
        if (index < 0 || index >= Count()) Utils::Detail::RaiseIndexOutOfRange();
        return _selector->Get(index);
    }

    // The first index whose shown item equals `item` by default equality; -1 when none.
    int32_t IndexOf(const T& item) const {
        for (int32_t i = 0; i < Count(); ++i) {
            if (Engine::Equals(_selector->Get(i), item)) return i;
        }
        return -1;
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    // Writes shown item i to array[index + i]; the array must have room.
    void CopyTo(std::vector<T>& array, int32_t index) const {
        const int32_t count = Count();
        if (index < 0 || static_cast<int64_t>(index) + count > static_cast<int64_t>(array.size())) {
            throw Engine::ArgumentException(
                "Destination array was not long enough. Check the destination index, length, and the array's lower "
                "bounds.");
        }
        for (int32_t i = 0; i < count; ++i) array[static_cast<std::size_t>(index + i)] = _selector->Get(i);
    }

    // The untyped CopyTo: `array` is a shared array of T (std::shared_ptr<std::vector<T>>),
    // written as CopyTo writes; an array of another kind is the invalid-cast error, none the
    // argument-null error.
    void CopyToUntyped(const Engine::Any& array, int32_t index) const {
        const auto items = array.As<std::shared_ptr<std::vector<T>>>();
        if (!items) throw Engine::ArgumentNullException();
        CopyTo(*items, index);
    }

    bool IsReadOnly() const { return true; }
    bool IsFixedSize() const { return true; }
    bool IsSynchronized() const { return false; }
    const void* SyncRoot() const { return _selector->collection(); }

    // Refused: the view never changes its list.
    [[noreturn]] void Set(int32_t, const T&) { throw Engine::NotImplementedException(); }
    [[noreturn]] void Insert(int32_t, const T&) { throw Engine::NotImplementedException(); }
    [[noreturn]] void RemoveAt(int32_t) { throw Engine::NotImplementedException(); }
    [[noreturn]] void Add(const T&) { throw Engine::NotImplementedException(); }
    [[noreturn]] void Clear() { throw Engine::NotImplementedException(); }
    [[noreturn]] bool Remove(const T&) { throw Engine::NotImplementedException(); }

    // The untyped side. Lookups first convert `value` to T as Engine::Any::As does: none
    // looks for none when T is a reference kind and is the null-reference error when T is
    // a value type; a value of another kind is the invalid-cast error.
    Engine::Any GetUntyped(int32_t index) const { return Engine::Any((*this)[index]); }
    int32_t IndexOfUntyped(const Engine::Any& value) const { return IndexOf(value.As<T>()); }
    bool ContainsUntyped(const Engine::Any& value) const { return IndexOfUntyped(value) >= 0; }
    [[noreturn]] void SetUntyped(int32_t, const Engine::Any&) { throw Engine::NotImplementedException(); }
    [[noreturn]] void AddUntyped(const Engine::Any&) { throw Engine::NotImplementedException(); }
    [[noreturn]] void InsertUntyped(int32_t, const Engine::Any&) { throw Engine::NotImplementedException(); }
    [[noreturn]] void RemoveUntyped(const Engine::Any&) { throw Engine::NotImplementedException(); }

    // Enumerates from index 0 while the index is below Count(), read before every step, so
    // items added to the inner list meanwhile are reached.
    Engine::Enumerable<T> AsEnumerable() const {
        return Engine::Enumerable<T>::FromFactory(
            [selector = _selector] { return Engine::Enumerator<T>(std::make_unique<Cursor>(selector)); });
    }

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(const ISelector* selector) : selector_(selector) { Load(); }
        const T& operator*() const { return current_; }
        Iterator& operator++() {
            ++index_;
            Load();
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return selector_ == nullptr; }

    private:
        void Load() {
            if (selector_ == nullptr) return;
            if (index_ >= selector_->Count()) {
                selector_ = nullptr;
                return;
            }
            current_ = selector_->Get(index_);
        }
        const ISelector* selector_ = nullptr;
        int32_t index_ = 0;
        T current_{};
    };

    Iterator begin() const { return Iterator(_selector.get()); }
    std::default_sentinel_t end() const { return {}; }

private:
    class Cursor final : public Engine::IEnumerator<T> {
    public:
        explicit Cursor(std::shared_ptr<const ISelector> selector) : selector_(std::move(selector)) {}
        bool MoveNext() override {
            if (index_ >= selector_->Count()) return false;
            current_ = selector_->Get(index_++);
            return true;
        }
        const T& Current() const override { return current_; }

    private:
        std::shared_ptr<const ISelector> selector_;
        int32_t index_ = 0;
        T current_{};
    };

    template <typename TSource, typename F>
    static SelectionCollection Make(std::shared_ptr<const std::vector<TSource>> list, F selector) {
        return SelectionCollection(std::make_shared<const CustomSelector<TSource>>(
            std::move(list), std::function<T(const TSource&)>(std::move(selector))));
    }

    std::shared_ptr<const ISelector> _selector;
};

}  // namespace Corvel::Collections

namespace Corvel::Utils {

template <typename T>
struct IndexedListTraits<Collections::SelectionCollection<T>> {
    using Element = T;
    static int32_t Count(const Collections::SelectionCollection<T>& list) { return list.Count(); }
    static T Get(const Collections::SelectionCollection<T>& list, int32_t index) { return list[index]; }
};

template <typename T>
struct SequenceTraits<Collections::SelectionCollection<T>> {
    using Element = T;
    static Engine::Enumerable<T> Borrow(const Collections::SelectionCollection<T>& view) { return view.AsEnumerable(); }
    static Engine::Enumerable<T> Take(const Collections::SelectionCollection<T>& view) { return view.AsEnumerable(); }
};

}  // namespace Corvel::Utils
