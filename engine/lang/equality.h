#pragma once

#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/lang/hash.h"
#include "engine/lang/shared_object.h"

namespace Engine {

// The system's default equality and hash for every kind of value it stores.
//
// Equality: numbers and flags by value (NaN equals NaN, +0 equals -0); strings by their
// bytes; enums by value; a type's own `Equals(const T&)` or `==`; optionals are equal when
// both are empty or both hold equal values; references (shared_ptr) are equal when they
// are the same object or both missing, a missing one equals nothing else, and otherwise
// the first object's own equality is asked (SharedObject::Equals, a member Equals), else
// identity.
//
// Hash: int the value; int64 and uint64 low XOR high 32 bits; the narrow integers as
// their boxed forms hash (int8 v ^ v << 8, int16 zero-extended v | v << 16, unsigned
// ones their value); float and double per engine/lang/hash.h; bool 1/0; char16_t
// c | c << 16; strings Hashing::String; enums their underlying value's hash; a type's own
// GetHashCode(); an empty optional or missing reference 0. Plain class objects without a
// hash of their own hash by address, which is stable for the object's life but not
// across runs; SharedObject gives a run-stable identity hash instead.

namespace Detail {

template <typename T>
concept HasMemberEquals = requires(const T& a, const T& b) {
    { a.Equals(b) } -> std::convertible_to<bool>;
};
template <typename T>
concept HasMemberHash = requires(const T& a) {
    { a.GetHashCode() } -> std::convertible_to<int32_t>;
};
template <typename T>
concept HasEqualityOperator = requires(const T& a, const T& b) {
    { a == b } -> std::convertible_to<bool>;
};
template <typename T>
concept StringLike = std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>;
// C strings are texts too, compared and hashed by content; a null one is a missing text.
template <typename T>
concept CString = std::is_same_v<T, const char*> || std::is_same_v<T, char*>;

template <typename T>
struct OptionalTraits {
    static constexpr bool kIs = false;
};
template <typename U>
struct OptionalTraits<std::optional<U>> {
    static constexpr bool kIs = true;
    using Element = U;
};
template <typename T>
struct SharedPtrTraits {
    static constexpr bool kIs = false;
};
template <typename U>
struct SharedPtrTraits<std::shared_ptr<U>> {
    static constexpr bool kIs = true;
    using Element = U;
};

template <typename T>
constexpr bool IsEquatable() {
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || StringLike<T> || std::is_pointer_v<T> ||
                  SharedPtrTraits<T>::kIs || std::is_base_of_v<SharedObject, T> || HasMemberEquals<T>) {
        return true;
    } else if constexpr (OptionalTraits<T>::kIs) {
        return IsEquatable<typename OptionalTraits<T>::Element>();
    } else if constexpr (
        requires { typename T::value_type; } && requires(const T& c) { c.begin(); }) {
        // Containers declare == whatever their items are; it compiles only when the items have one,
        // down to the innermost items of nested containers.
        return HasEqualityOperator<T> && HasEqualityOperator<typename T::value_type> &&
               IsEquatable<typename T::value_type>();
    } else {
        return HasEqualityOperator<T>;
    }
}

template <typename T>
constexpr bool IsHashable() {
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || StringLike<T> || std::is_pointer_v<T> ||
                  SharedPtrTraits<T>::kIs || std::is_base_of_v<SharedObject, T> || HasMemberHash<T>) {
        return true;
    } else if constexpr (OptionalTraits<T>::kIs) {
        return IsHashable<typename OptionalTraits<T>::Element>();
    } else {
        return false;
    }
}

// Hashing::String with the common all-ASCII case done inline (a UTF-16 unit per byte);
// any other byte, or a NUL, hands the whole text to the full decoder.
inline int32_t StringHash(std::string_view text) {
    uint32_t a = 5381;
    uint32_t b = 5381;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    // Eight bytes at a time while none has its high bit set and none is zero.
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    constexpr uint64_t kLow = 0x0101010101010101ull;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (((w | ((w - kLow) & ~w)) & kHigh) != 0) return Hashing::String(text);
        for (int k = 0; k < 64; k += 16) {
            a = (a * 33u) ^ static_cast<uint32_t>((w >> k) & 0xFF);
            b = (b * 33u) ^ static_cast<uint32_t>((w >> (k + 8)) & 0xFF);
        }
    }
    for (; i + 1 < n; i += 2) {
        const uint32_t first = p[i];
        const uint32_t second = p[i + 1];
        if (((first | second) & 0x80u) != 0 || first == 0 || second == 0) return Hashing::String(text);
        a = (a * 33u) ^ first;
        b = (b * 33u) ^ second;
    }
    if (i < n) {
        const uint32_t last = p[i];
        if ((last & 0x80u) != 0 || last == 0) return Hashing::String(text);
        a = (a * 33u) ^ last;
    }
    return static_cast<int32_t>(a + b * 1566083941u);
}

inline uint64_t Load64(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}
inline uint64_t Load32(const char* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// A fast fixed hash of a string's bytes for placing it in buckets (eight bytes per
// multiply; the tail is read as an overlapping word). Never stored or shown, so it
// need not be the system hash; it is the same on every run all the same.
inline int32_t BucketStringHash(std::string_view text) {
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    const char* p = text.data();
    const size_t n = text.size();
    uint64_t h = n * kMultiplier;
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8) h = (std::rotl(h, 5) ^ Load64(p + i)) * kMultiplier;
        h = (std::rotl(h, 5) ^ Load64(p + n - 8)) * kMultiplier;
    } else if (n >= 4) {
        h = (std::rotl(h, 5) ^ (Load32(p) | (Load32(p + n - 4) << 32))) * kMultiplier;
    } else if (n > 0) {
        const auto byte = [&](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(p[i])); };
        h = (std::rotl(h, 5) ^ (byte(0) | (byte(n / 2) << 8) | (byte(n - 1) << 16))) * kMultiplier;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(h >> 32));
}

inline int32_t AddressHash(const void* p) { return Hashing::Int64(static_cast<int64_t>(std::bit_cast<uintptr_t>(p))); }

template <typename I>
constexpr int32_t IntegerHash(I value) {
    if constexpr (std::is_same_v<I, bool>) {
        return Hashing::Bool(value);
    } else if constexpr (std::is_same_v<I, char16_t>) {
        return Hashing::Char16(value);
    } else if constexpr (sizeof(I) == 8) {
        return Hashing::Int64(static_cast<int64_t>(value));
    } else if constexpr (sizeof(I) == 4) {
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    } else if constexpr (sizeof(I) == 2 && std::is_signed_v<I>) {
        const auto bits = static_cast<uint32_t>(static_cast<uint16_t>(value));
        return static_cast<int32_t>(bits | (static_cast<uint32_t>(static_cast<int32_t>(value)) << 16));
    } else if constexpr (sizeof(I) == 1 && std::is_signed_v<I>) {
        const auto wide = static_cast<uint32_t>(static_cast<int32_t>(value));
        return static_cast<int32_t>(wide ^ (wide << 8));
    } else {
        return static_cast<int32_t>(value);
    }
}

}  // namespace Detail

template <typename T>
requires(Detail::IsEquatable<T>()) bool Equals(const T& a, const T& b) {
    if constexpr (std::is_floating_point_v<T>) {
        return a == b || (std::isnan(a) && std::isnan(b));
    } else if constexpr (Detail::CString<T>) {
        if (!a || !b) return a == b;
        return std::string_view(a) == std::string_view(b);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || Detail::StringLike<T> ||
                         std::is_pointer_v<T>) {
        return a == b;
    } else if constexpr (Detail::OptionalTraits<T>::kIs) {
        if (!a.has_value() || !b.has_value()) return a.has_value() == b.has_value();
        return Engine::Equals(*a, *b);
    } else if constexpr (Detail::SharedPtrTraits<T>::kIs) {
        using U = typename Detail::SharedPtrTraits<T>::Element;
        if (a.get() == b.get()) return true;
        if (!a || !b) return false;
        if constexpr (std::is_base_of_v<SharedObject, U>) {
            return static_cast<const SharedObject&>(*a).Equals(static_cast<const SharedObject&>(*b));
        } else if constexpr (Detail::HasMemberEquals<U>) {
            return a->Equals(*b);
        } else {
            return false;
        }
    } else if constexpr (std::is_base_of_v<SharedObject, T>) {
        return static_cast<const SharedObject&>(a).Equals(static_cast<const SharedObject&>(b));
    } else if constexpr (Detail::HasMemberEquals<T>) {
        return a.Equals(b);
    } else {
        return a == b;
    }
}

inline bool Equals(std::string_view a, std::string_view b) { return a == b; }

template <typename T>
requires(Detail::IsHashable<T>()) int32_t GetHashCode(const T& value) {
    if constexpr (std::is_same_v<T, float>) {
        return Hashing::Float(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        // Every NaN equals every other, so all of them must hash alike.
        const double v = static_cast<double>(value);
        return Hashing::Double(std::isnan(v) ? std::numeric_limits<double>::quiet_NaN() : v);
    } else if constexpr (std::is_integral_v<T>) {
        return Detail::IntegerHash(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Detail::IntegerHash(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (Detail::StringLike<T>) {
        return Detail::StringHash(std::string_view(value));
    } else if constexpr (Detail::CString<T>) {
        return value ? Detail::StringHash(std::string_view(value)) : 0;
    } else if constexpr (std::is_pointer_v<T>) {
        return Detail::AddressHash(value);
    } else if constexpr (Detail::OptionalTraits<T>::kIs) {
        return value.has_value() ? Engine::GetHashCode(*value) : 0;
    } else if constexpr (Detail::SharedPtrTraits<T>::kIs) {
        using U = typename Detail::SharedPtrTraits<T>::Element;
        if (!value) return 0;
        if constexpr (std::is_base_of_v<SharedObject, U>) {
            return static_cast<const SharedObject&>(*value).GetHashCode();
        } else if constexpr (Detail::HasMemberHash<U>) {
            return static_cast<int32_t>(value->GetHashCode());
        } else {
            return Detail::AddressHash(value.get());
        }
    } else if constexpr (std::is_base_of_v<SharedObject, T>) {
        return static_cast<const SharedObject&>(value).GetHashCode();
    } else {
        return static_cast<int32_t>(value.GetHashCode());
    }
}

inline int32_t GetHashCode(std::string_view value) { return Detail::StringHash(value); }
inline int32_t GetHashCode(const char* value) { return value ? Detail::StringHash(std::string_view(value)) : 0; }

// The comparers a Dictionary or HashSet uses unless given others. The hasher only places
// entries in buckets, on which no order depends; for integers and most kinds it is the
// system hash, for strings a faster byte hash. The string ones are transparent, so a
// std::string_view finds a std::string key without building one.
template <typename T>
struct DefaultHasher {
    int32_t operator()(const T& value) const { return Engine::GetHashCode(value); }
};
template <>
struct DefaultHasher<std::string> {
    using is_transparent = void;
    int32_t operator()(std::string_view value) const { return Detail::BucketStringHash(value); }
};

template <typename T>
struct DefaultEquality {
    bool operator()(const T& a, const T& b) const { return Engine::Equals(a, b); }
};
template <>
struct DefaultEquality<std::string> {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

}  // namespace Engine
