#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/lang/delegate.h"

namespace Corvel {

// A main-thread list of receivers that a dispatch walks in place, copying nothing and
// touching no reference count. A walk sees the entries of the moment it began: a change
// made while any walk of the list runs builds a new list, and the walked ones are kept
// until the outermost walk ends. A steady dispatch allocates nothing; a change outside a
// walk changes the list in place.
template <typename T>
class DispatchList {
public:
    // The entries of the moment it began, valid until it ends, whatever changes meanwhile.
    class Walk {
    public:
        explicit Walk(DispatchList& list) : list_(list), items_(list.items_) { ++list_.walks_; }
        ~Walk() {
            if (--list_.walks_ == 0) list_.retired_.clear();
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

        std::span<const T> items() const { return items_; }

    private:
        DispatchList& list_;
        std::span<const T> items_;
    };

    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }
    std::span<const T> items() const { return items_; }

    void Add(T value) {
        BeforeChange();
        items_.push_back(std::move(value));
    }
    // Removes the first entry `match` accepts; whether there was one.
    template <typename Match>
    bool RemoveFirst(Match match) {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (!match(items_[i])) continue;
            BeforeChange();
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        return false;
    }
    // Removes the last entry `match` accepts; whether there was one.
    template <typename Match>
    bool RemoveLast(Match match) {
        for (size_t i = items_.size(); i-- > 0;) {
            if (!match(items_[i])) continue;
            BeforeChange();
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        return false;
    }
    void Clear() {
        if (items_.empty()) return;
        BeforeChange();
        items_.clear();
    }

private:
    void BeforeChange() {
        if (walks_ == 0) return;
        // A walk holds a view of the current storage: it moves aside, whole, and the
        // change goes to a copy.
        std::vector<T> next(items_);
        retired_.push_back(std::move(items_));
        items_ = std::move(next);
    }

    std::vector<T> items_;
    std::vector<std::vector<T>> retired_;
    int walks_ = 0;
};

// A multicast event for the main thread, raised in the order its handlers were added, with the
// contract of Engine::Event (a handler may add or remove handlers, which shows from the next
// raise; the same handler added twice runs twice; Remove takes the last equal one) at the cost
// of a plain loop: a raise walks the handlers in place (see DispatchList), with no atomic
// snapshot of the list. Not for handlers added from other threads.
template <typename... Args>
class DispatchEvent {
public:
    using Handler = Engine::Action<Args...>;

    DispatchEvent() = default;
    DispatchEvent(const DispatchEvent&) = delete;
    DispatchEvent& operator=(const DispatchEvent&) = delete;

    Handler Add(const Handler& handler) {
        if (handler) handlers_.Add(handler);
        return handler;
    }
    template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, Handler>) Handler Add(F&& callable) {
        return Add(Handler(std::forward<F>(callable)));
    }
    template <typename T, typename M>
    Handler Add(T* object, M method) {
        return Add(Handler(object, method));
    }
    void Remove(const Handler& handler) {
        if (handler) handlers_.RemoveLast([&](const Handler& entry) { return entry == handler; });
    }
    template <typename T, typename M>
    void Remove(T* object, M method) {
        Remove(Handler(object, method));
    }
    void Clear() { handlers_.Clear(); }
    bool empty() const { return handlers_.empty(); }
    int32_t Count() const { return static_cast<int32_t>(handlers_.size()); }

    void Invoke(Args... args) const {
        if (handlers_.empty()) return;
        const typename DispatchList<Handler>::Walk walk(handlers_);
        for (const Handler& handler : walk.items()) handler.Invoke(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    mutable DispatchList<Handler> handlers_;
};

}  // namespace Corvel
