#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "engine/lang/enumerable.h"
#include "engine/lang/equality.h"
#include "utility/collections/indexed_list.h"
#include "utility/collections/sequence.h"

namespace Corvel::Utils {

// A live read-only view of a list: its count, items by position and enumeration show the
// list as it is at each read, and the view offers no way to change it. The view either
// shares the list (made from a shared pointer) or borrows it (made from a reference; the
// list must then outlive the view).
template <typename T>
class ReadOnlyList {
public:
    using value_type = T;

    explicit ReadOnlyList(std::shared_ptr<const std::vector<T>> list) : list_(std::move(list)) {}
    static ReadOnlyList Borrow(const std::vector<T>& list) { return ReadOnlyList(Detail::Unowned(list)); }
    // A temporary would be gone before the view's first read.
    static ReadOnlyList Borrow(const std::vector<T>&& list) = delete;

    int32_t Count() const { return Detail::ClampCount(list_->size()); }
    // The list's out-of-range error outside 0 to Count() - 1.
    const T& operator[](int32_t index) const {
        if (index < 0 || index >= Count()) Detail::RaiseIndexOutOfRange();
        return (*list_)[static_cast<std::size_t>(index)];
    }
    int32_t IndexOf(const T& item) const {
        for (int32_t i = 0; i < Count(); ++i) {
            if (Engine::Equals((*list_)[static_cast<std::size_t>(i)], item)) return i;
        }
        return -1;
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    bool IsReadOnly() const { return true; }

    // Enumerates by position, reading the count before every step.
    Engine::Enumerable<T> AsEnumerable() const { return Engine::Enumerable<T>(list_); }

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = const T&;

        Iterator() = default;
        Iterator(const std::vector<T>* list, std::size_t index) : list_(list), index_(index) {}
        const T& operator*() const { return (*list_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }
        // The end is wherever the list ends now.
        bool operator==(std::default_sentinel_t) const { return list_ == nullptr || index_ >= list_->size(); }

    private:
        const std::vector<T>* list_ = nullptr;
        std::size_t index_ = 0;
    };

    Iterator begin() const { return Iterator(list_.get(), 0); }
    std::default_sentinel_t end() const { return {}; }

private:
    std::shared_ptr<const std::vector<T>> list_;
};

template <typename T>
struct IndexedListTraits<ReadOnlyList<T>> {
    using Element = T;
    static int32_t Count(const ReadOnlyList<T>& list) { return list.Count(); }
    static const T& Get(const ReadOnlyList<T>& list, int32_t index) { return list[index]; }
};

// As a sequence the view shares (or borrows) the list it shows.
template <typename T>
struct SequenceTraits<ReadOnlyList<T>> {
    using Element = T;
    static Engine::Enumerable<T> Borrow(const ReadOnlyList<T>& view) { return view.AsEnumerable(); }
    static Engine::Enumerable<T> Take(const ReadOnlyList<T>& view) { return view.AsEnumerable(); }
};

}  // namespace Corvel::Utils
