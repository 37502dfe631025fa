#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/lang/delegate.h"

namespace Engine {

template <typename... Args>
class WatchedEvent;

// A multicast list of handlers, raised in the order they were added.
//
// The list itself is never changed: adding or removing builds a new vector and swaps it
// in with compare-and-swap, retrying when another thread swapped first, so a handler added
// from another thread is never lost. A raise works on the snapshot it loaded, so handlers
// may add or remove handlers (or clear the event) while it runs; the change shows from the
// next raise. An empty event holds no list at all and raising it does nothing.
//
// An exception from a handler leaves the raise at once; later handlers of that raise do not run.
template <typename... Args>
class Event {
public:
    using Handler = Action<Args...>;

    constexpr Event() noexcept = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Adding an empty delegate changes nothing. The same handler may be added more than once
    // and then runs once per addition.
    Handler Add(const Handler& handler) {
        if (!handler) return handler;
        everAdded_.store(true);
        Update([&](const List* current) -> std::optional<std::shared_ptr<const List>> {
            auto next = std::make_shared<List>();
            if (current != nullptr) {
                next->reserve(current->size() + 1);
                next->assign(current->begin(), current->end());
            }
            next->push_back(handler);
            return next;
        });
        Changed();
        return handler;
    }

    // Wraps a callable and adds it; keep the returned delegate to remove it later.
    template <DelegateDetail::WrappableAs<Handler, void, Args...> F>
    Handler Add(F&& callable) {
        return Add(Handler(std::forward<F>(callable)));
    }

    template <typename T, DelegateDetail::MemberFor<T, void, Args...> M>
    Handler Add(T* object, M method) {
        return Add(Handler(object, method));
    }

    // Removes the last added handler equal to `handler`; nothing when there is none.
    void Remove(const Handler& handler) {
        if (!handler) return;
        Update([&](const List* current) -> std::optional<std::shared_ptr<const List>> {
            if (current == nullptr) return std::nullopt;
            for (auto i = current->size(); i-- > 0;) {
                if ((*current)[i] == handler) {
                    if (current->size() == 1) return std::shared_ptr<const List>();
                    auto next = std::make_shared<List>();
                    next->reserve(current->size() - 1);
                    next->insert(next->end(), current->begin(), current->begin() + static_cast<std::ptrdiff_t>(i));
                    next->insert(next->end(), current->begin() + static_cast<std::ptrdiff_t>(i) + 1, current->end());
                    return next;
                }
            }
            return std::nullopt;
        });
        Changed();
    }

    template <typename T, DelegateDetail::MemberFor<T, void, Args...> M>
    void Remove(T* object, M method) {
        Remove(Handler(object, method));
    }

    void Clear() noexcept {
        handlers_.store(nullptr);
        Changed();
    }

    bool empty() const noexcept { return !everAdded_.load() || handlers_.load() == nullptr; }
    int32_t Count() const noexcept {
        if (!everAdded_.load()) return 0;
        const auto list = handlers_.load();
        return list == nullptr ? 0 : static_cast<int32_t>(list->size());
    }

    // The handlers of this moment, in call order.
    std::vector<Handler> GetInvocationList() const {
        if (!everAdded_.load()) return {};
        const auto list = handlers_.load();
        return list == nullptr ? std::vector<Handler>{} : *list;
    }

    void Invoke(Args... args) const {
        if (!everAdded_.load()) return;
        const auto list = handlers_.load();
        if (list == nullptr) return;
        for (const Handler& handler : *list) handler.Invoke(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

protected:
    // Set only by WatchedEvent, which this event then is.
    bool watched_ = false;

private:
    void Changed() noexcept {
        if (watched_) [[unlikely]]
            TellWatcher();
    }
    // Out of line, so that the compiler, seeing a plain event inlined here, does not take
    // this branch it never runs for one as a read past the event.
    [[gnu::noinline]] void TellWatcher() noexcept { static_cast<WatchedEvent<Args...>*>(this)->Tell(); }

    using List = std::vector<Handler>;

    // Builds the next list from the current one and swaps it in, retrying when another
    // thread swapped first. A build that answers nothing leaves the list as it is.
    template <typename Build>
    void Update(Build&& build) {
        auto current = handlers_.load();
        for (;;) {
            auto next = build(current.get());
            if (!next) return;
            if (handlers_.compare_exchange_weak(current, std::move(*next))) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> handlers_;
    // Set before the first handler goes in and never cleared: most events are never
    // subscribed, and this spares their raises the locked load of the list.
    std::atomic<bool> everAdded_{false};
};

// An event that tells its owner whenever its handlers change (added, removed, cleared), on
// the thread that changed them: for an owner that keeps whether anyone listens where reading
// it costs less than reading the event. Raising it costs what raising any event costs.
template <typename... Args>
class WatchedEvent final : public Event<Args...> {
public:
    using Watch = void (*)(void* owner) noexcept;

    WatchedEvent(Watch watch, void* owner) noexcept : watch_(watch), owner_(owner) { this->watched_ = true; }

private:
    friend class Event<Args...>;
    void Tell() noexcept { watch_(owner_); }

    Watch watch_;
    void* owner_;
};

}  // namespace Engine
