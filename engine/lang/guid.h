#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

// A 128-bit identifier laid out as the managed runtime lays it out: a 32-bit a, 16-bit
// b and c, then eight bytes d..k. The text shows them in that order, big-endian within
// each field; the byte form stores a, b and c little-endian.
class Guid {
public:
    static const Guid Empty;

    constexpr Guid() = default;
    constexpr Guid(uint32_t a, uint16_t b, uint16_t c, uint8_t d, uint8_t e, uint8_t f, uint8_t g, uint8_t h, uint8_t i,
                   uint8_t j, uint8_t k)
        : a_(a), b_(b), c_(c), rest_{d, e, f, g, h, i, j, k} {}
    // The byte form of ToByteArray.
    explicit Guid(const std::array<uint8_t, 16>& bytes);

    // A version-4 identifier from the kernel's random source.
    static Guid NewGuid();

    // Any of the "D", "N", "B", "P" and "X" forms, case-insensitive, surrounding white
    // space ignored. FormatException on other text.
    static Guid Parse(std::string_view text);
    static bool TryParse(std::string_view text, Guid& result);
    // Only the given form ("D", "N", "B", "P" or "X", either case).
    static Guid ParseExact(std::string_view text, std::string_view format);
    static bool TryParseExact(std::string_view text, std::string_view format, Guid& result);

    std::array<uint8_t, 16> ToByteArray() const;

    // Lower-case hexadecimal. "D" (the default) xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx, "N"
    // the 32 digits alone, "B" the D form in braces, "P" in parentheses, "X"
    // {0x........,0x....,0x....,{0x..,...}}. FormatException for any other format.
    std::string ToString(std::string_view format = {}) const;

    constexpr bool operator==(const Guid&) const = default;
    // Field by field, a, b and c as unsigned numbers, then the bytes d..k.
    constexpr std::strong_ordering operator<=>(const Guid&) const = default;
    bool Equals(const Guid& other) const { return *this == other; }
    int32_t CompareTo(const Guid& other) const;
    // a ^ ((b << 16) | c) ^ ((f << 24) | k).
    int32_t GetHashCode() const;

private:
    uint32_t a_ = 0;
    uint16_t b_ = 0;
    uint16_t c_ = 0;
    std::array<uint8_t, 8> rest_{};
};

inline constexpr Guid Guid::Empty{};

// Fills `bytes` from the system's secure random source.
void FillSecureRandom(uint8_t* bytes, size_t count);

}  // namespace Engine
