#pragma once

#include <memory>
#include <type_traits>

#include "utility/scene/engine_object_utils.h"

namespace Corvel::Utils::Detail {

enum class CastOutcome { Converted, Missing, Mismatch };

template <typename T>
struct SharedPointee {
    static constexpr bool kIs = false;
};
template <typename U>
struct SharedPointee<std::shared_ptr<U>> {
    static constexpr bool kIs = true;
    using Type = U;
};

// A boxed value that knows its type (Engine::Any): Is<R>() and As<R>() ask it.
template <typename T, typename R>
concept BoxedValue = requires(const T& value) {
    { value.IsNull() } -> std::convertible_to<bool>;
    { value.template Is<R>() } -> std::convertible_to<bool>;
    { value.template As<R>() } -> std::convertible_to<R>;
};

// Converts one item to TResult by its run-time type: a shared or raw pointer, or an engine
// handle, to an object of TResult's class or one derived from it; a boxed value holding a
// TResult; or a TResult itself. Missing items are told apart from items of another type.
template <typename TResult, typename T>
CastOutcome TryCastItem(const T& item, TResult& out) {
    if constexpr (std::is_same_v<T, TResult>) {
        if (!EngineObjectUtils::IsAssigned(item)) return CastOutcome::Missing;
        out = item;
        return CastOutcome::Converted;
    } else if constexpr (SharedPointee<T>::kIs && SharedPointee<TResult>::kIs) {
        if (item == nullptr) return CastOutcome::Missing;
        auto cast = std::dynamic_pointer_cast<typename SharedPointee<TResult>::Type>(item);
        if (cast == nullptr) return CastOutcome::Mismatch;
        out = std::move(cast);
        return CastOutcome::Converted;
    } else if constexpr (IsEngineRef<T>::value && IsEngineRef<TResult>::value) {
        // A destroyed handle's type can no longer be asked; it passes as a destroyed
        // handle of the target type.
        if (!item.IsAssigned()) return CastOutcome::Missing;
        TResult cast = item.template As<typename TResult::element_type>();
        if (item.IsAlive() && !cast.IsAlive()) return CastOutcome::Mismatch;
        out = std::move(cast);
        return CastOutcome::Converted;
    } else if constexpr (std::is_pointer_v<T> && std::is_pointer_v<TResult>) {
        if (item == nullptr) return CastOutcome::Missing;
        auto* cast = dynamic_cast<TResult>(item);
        if (cast == nullptr) return CastOutcome::Mismatch;
        out = cast;
        return CastOutcome::Converted;
    } else if constexpr (BoxedValue<T, TResult>) {
        if (item.IsNull()) return CastOutcome::Missing;
        if (!item.template Is<TResult>()) return CastOutcome::Mismatch;
        out = item.template As<TResult>();
        return CastOutcome::Converted;
    } else {
        static_assert(std::is_same_v<T, TResult>, "no run-time conversion between these item types");
        return CastOutcome::Mismatch;
    }
}

}  // namespace Corvel::Utils::Detail
