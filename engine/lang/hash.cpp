/*
 * Both string overloads feed UTF-16 code units to one shared hasher, while floating-point values
 * are hashed from their bit patterns after special values are folded.
 */
#include "engine/lang/hash.h"

#include <bit>
#include <cmath>

#include "engine/lang/utf.h"

namespace Engine::Hashing {

namespace {
struct StringHasher {
    uint32_t a = 5381;
    uint32_t b = 5381;
    bool second = false;
    // Units alternate between the accumulators, starting with a; false tells the caller to stop.
    bool Add(char16_t unit) {
        if (unit == 0) return false;
        if (second) {
            b = (b * 33u) ^ unit;
        } else {
            a = (a * 33u) ^ unit;
        }
        second = !second;
        return true;
    }
    int32_t Result() const { return static_cast<int32_t>(a + b * 1566083941u); }
};
}  // namespace

int32_t String(std::string_view utf8) {
    StringHasher h;
    Utf::ForEachUtf16Unit(utf8, [&](char16_t unit) { return h.Add(unit); });
    return h.Result();
}

int32_t String(std::u16string_view utf16) {
    StringHasher h;
    for (char16_t unit : utf16) {
        if (!h.Add(unit)) break;
    }
    return h.Result();
}

int32_t Float(float value) {
    if (value == 0.0f) return 0;
    if (std::isnan(value)) return 0x7F800000;
    return std::bit_cast<int32_t>(value);
}

int32_t Double(double value) {
    // Without this test -0.0 would hash to its sign bit, 0x80000000, although it equals +0.0.
    if (value == 0.0) return 0;
    return Int64(std::bit_cast<int64_t>(value));
}

}  // namespace Engine::Hashing
