#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/lang/culture.h"

namespace Engine {

template <typename T>
concept HasToStringFormat = requires(const T& value, std::string_view format) {
    { value.ToString(format) } -> std::convertible_to<std::string>;
};

// A type whose text takes no format (the format is ignored, as for strings).
template <typename T>
concept HasToStringPlain = !HasToStringFormat<T> && requires(const T& value) {
    { value.ToString() } -> std::convertible_to<std::string>;
};

// One argument of the composite formatter. It refers to the caller's value without
// copying it (strings and objects by reference), so it lives only as long as the call
// it is built for.
class FormatArg {
public:
    FormatArg() = default;  // the missing value: empty text
    FormatArg(std::nullptr_t) {}
    FormatArg(bool value) : kind_(Kind::Bool) { integer_ = value ? 1 : 0; }
    FormatArg(char16_t value) : kind_(Kind::Char16) { unsigned_ = value; }
    FormatArg(char value) : kind_(Kind::Char) { unsigned_ = static_cast<unsigned char>(value); }

    template <typename T>
    requires(std::is_integral_v<T>&& std::is_signed_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, wchar_t>)
        FormatArg(T value)
        : kind_(Kind::Signed), bits_(static_cast<uint8_t>(sizeof(T) * 8)) {
        integer_ = value;
    }

    template <typename T>
    requires(std::is_integral_v<T>&& std::is_unsigned_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
             !std::is_same_v<T, char16_t> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char32_t> &&
             !std::is_same_v<T, wchar_t>) FormatArg(T value)
        : kind_(Kind::Unsigned), bits_(static_cast<uint8_t>(sizeof(T) * 8)) {
        unsigned_ = value;
    }

    FormatArg(float value) : kind_(Kind::Float) { float_ = value; }
    FormatArg(double value) : kind_(Kind::Double) { double_ = value; }

    // A null pointer is the missing value.
    FormatArg(const char* value) : FormatArg(value ? std::string_view(value) : std::string_view()) {
        if (!value) kind_ = Kind::Null;
    }
    FormatArg(std::string_view value) : kind_(Kind::String) {
        text_ = value.data();
        size_ = value.size();
    }
    FormatArg(const std::string& value) : FormatArg(std::string_view(value)) {}

    // Any type with `std::string ToString(std::string_view format) const` (date-times,
    // time spans, GUIDs, boxed values, math types, ...).
    template <typename T>
    requires(HasToStringFormat<T> && !std::is_same_v<T, FormatArg>) FormatArg(const T& value) : kind_(Kind::Object) {
        object_ = &value;
        thunk_ = [](const void* object, std::string_view format) -> std::string {
            return static_cast<const T*>(object)->ToString(format);
        };
    }

    template <typename T>
    requires HasToStringPlain<T> FormatArg(const T& value) : kind_(Kind::Object) {
        object_ = &value;
        thunk_ = [](const void* object, std::string_view) -> std::string {
            return static_cast<const T*>(object)->ToString();
        };
    }

    // Numbers use the culture's symbols; text, characters and flags ignore the format.
    std::string ToString(std::string_view format) const;
    std::string ToString(std::string_view format, const CultureInfo& culture) const;
    void AppendTo(std::string& out, std::string_view format, const CultureInfo& culture) const;

private:
    enum class Kind : uint8_t { Null, Bool, Char16, Char, Signed, Unsigned, Float, Double, String, Object };
    using Thunk = std::string (*)(const void*, std::string_view);

    Kind kind_ = Kind::Null;
    uint8_t bits_ = 0;  // width of an integer, for hexadecimal text of negative values
    union {
        int64_t integer_;
        uint64_t unsigned_;
        float float_;
        double double_;
        const char* text_;
        const void* object_ = nullptr;
    };
    union {
        size_t size_ = 0;
        Thunk thunk_;
    };
};

// Composite formatting with the thread's current culture: "{index[,alignment][:format]}"
// placeholders, "{{" and "}}" for single braces. A positive alignment pads on the left,
// a negative one on the right, counting UTF-16 code units. A malformed pattern or an
// index past the arguments raises FormatException.
std::string FormatList(std::string_view pattern, std::span<const FormatArg> args);
std::string FormatList(std::string_view pattern, std::span<const FormatArg> args, const CultureInfo& culture);

template <typename... A>
std::string Format(std::string_view pattern, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return FormatList(pattern, std::span<const FormatArg>());
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatList(pattern, std::span<const FormatArg>(list));
    }
}

}  // namespace Engine
