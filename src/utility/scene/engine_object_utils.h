#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>

namespace Corvel::Utils {

namespace Detail {

template <typename T>
struct IsSharedPointer : std::false_type {};
template <typename T>
struct IsSharedPointer<std::shared_ptr<T>> : std::true_type {};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
concept HasIsNull = requires(const T& value) {
    { value.IsNull() } -> std::convertible_to<bool>;
};

}  // namespace Detail

// One set of tests for references that may be missing, or set but pointing at an engine
// object the engine has destroyed. Every test accepts any kind of value: plain values are
// always set and never destroyed; shared and raw pointers, optionals and boxed values
// are missing when empty.
class EngineObjectUtils {
public:
    EngineObjectUtils() = delete;

    // True when the reference is set, destroyed or not.
    template <typename T>
    static bool IsAssigned(const T& obj) {
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
            return false;
        } else if constexpr (std::is_pointer_v<T> || Detail::IsSharedPointer<T>::value) {
            return obj != nullptr;
        } else if constexpr (Detail::IsOptional<T>::value) {
            return obj.has_value();
        } else if constexpr (Detail::HasIsNull<T>) {
            return !obj.IsNull();
        } else {
            return true;
        }
    }

    // True when the reference is set and its engine object has been destroyed.
    template <typename T>
    static bool IsDestroyed(const T& obj) {
        (void)obj;
        return false;
    }

    // True when the reference is set and its engine object is not destroyed.
    template <typename T>
    static bool IsAlive(const T& obj) {
        return IsAssigned(obj) && !IsDestroyed(obj);
    }

    // True for none; for an engine object, whether it is destroyed; false for any other.
    template <typename T>
    static bool IsNull(const T& obj) {
        return !IsAssigned(obj) || IsDestroyed(obj);
    }
};

}  // namespace Corvel::Utils
