#pragma once

#include <cstdint>
#include <string_view>

namespace Engine::Hashing {

// The system's fixed hashes: the same on every run and machine, because seeds, cache
// keys and default picks shared between clients are built from them. Arithmetic wraps
// at 32 bits (done in unsigned to stay defined).

// Two accumulators from 5381 over the UTF-16 code units taken in pairs:
// a = a*33 ^ first, b = b*33 ^ second; a code unit 0 ends the walk; result a + b*1566083941.
int32_t String(std::string_view utf8);
int32_t String(std::u16string_view utf16);

constexpr int32_t Int32(int32_t value) { return value; }
constexpr int32_t Int64(int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
}
constexpr int32_t Bool(bool value) { return value ? 1 : 0; }
constexpr int32_t Char16(char16_t c) {
    return static_cast<int32_t>(static_cast<uint32_t>(c) | (static_cast<uint32_t>(c) << 16));
}
// IEEE-754 bits read as an int; +0 and -0 give 0, every NaN gives 0x7F800000.
int32_t Float(float value);
// Low XOR high 32 bits of the bit pattern; +0 and -0 give 0.
int32_t Double(double value);

// 64-bit FNV-1a over the bytes (offset basis 14695981039346656037, prime 1099511628211).
// For names of files that stand for addresses: at 32 bits two addresses would soon share one.
constexpr uint64_t Fnv1a64(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace Engine::Hashing
