#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/lang/equality.h"
#include "engine/lang/errors.h"
#include "engine/lang/event.h"

namespace Corvel::Utils {

// General helpers the whole system leans on: null-safe calls, one-time initialisation,
// change detection, the hash rule of cache keys and seeds, and swapping.
class CommonUtils {
public:
    CommonUtils() = delete;

    // Calls `action` when it is set (a Delegate, std::function or function pointer that
    // tests true, or an event with handlers) and answers whether it did. Exceptions from
    // the call pass through.
    template <typename F, typename... A>
    requires(std::is_constructible_v<bool, const F&>&& std::is_invocable_v<const F&, A&&...>) static bool SafeInvoke(
        const F& action, A&&... args) {
        if (!static_cast<bool>(action)) return false;
        std::invoke(action, std::forward<A>(args)...);
        return true;
    }
    template <typename... E, typename... A>
    static bool SafeInvoke(const Engine::Event<E...>& action, A&&... args) {
        if (action.empty()) return false;
        action.Invoke(std::forward<A>(args)...);
        return true;
    }

    static constexpr bool safeAndSlow() { return false; }
    // Runs `action` directly; the context is kept for callers that name one.
    template <typename F>
    static void SafeMethod(const F& action) {
        action();
    }
    template <typename F, typename C>
    static void SafeMethod(const F& action, const C& /*context*/) {
        action();
    }

    // Asks `init` once: later calls answer the stored result, false included.
    template <typename F>
    requires std::convertible_to < std::invoke_result_t<F&>,
    bool > static bool CheckInitialization(std::optional<bool>& isInited, F&& init) {
        if (isInited.has_value()) return *isInited;
        isInited = static_cast<bool>(init());
        return *isInited;
    }
    template <typename F>
    requires std::is_invocable_v<F&>
    static void CheckInitialization(bool& isInited, F&& init) {
        if (isInited) return;
        init();
        isInited = true;
    }

    // Stores `value` unless it equals `current` by the system's default equality.
    template <typename T>
    static bool Change(T& current, const T& value) {
        if (Engine::Equals(current, value)) return false;
        current = value;
        return true;
    }
    // As above, and sets (never clears) `changedFlag` on a change.
    template <typename T>
    static bool Change(T& current, bool& changedFlag, const T& value) {
        if (!Change(current, value)) return false;
        changedFlag = true;
        return true;
    }

    // hash(obj) + hashcode * 31 + 16337, wrapping at 32 bits. Seeds and cache keys are
    // built from it, so the hashes of engine/lang/equality.h are part of stored results.
    // A missing object raises NullReferenceException.
    template <typename T>
    static int32_t MergeHashcode(int32_t hashcode, const T& obj) {
        if constexpr (Engine::Detail::OptionalTraits<T>::kIs || Engine::Detail::SharedPtrTraits<T>::kIs ||
                      std::is_pointer_v<T>) {
            if (!obj) throw Engine::NullReferenceException();
        }
        const auto hash = static_cast<uint32_t>(Engine::GetHashCode(obj));
        return static_cast<int32_t>(hash + static_cast<uint32_t>(hashcode) * 31u + 16337u);
    }

    template <typename T>
    static void Swap(T& first, T& second) {
        using std::swap;
        swap(first, second);
    }
};

}  // namespace Corvel::Utils
