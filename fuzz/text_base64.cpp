// Base64 and UTF-8 decoding take text from outside (stores, server replies): any input must
// decode or raise FormatException, and what comes out must be well formed and round-trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/lang/errors.h"
#include "engine/lang/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    namespace T = Engine::Text;

    const std::string decoded = T::DecodeUtf8(input);
    if (!T::IsWellFormed(decoded) || T::EncodeUtf8(decoded) != decoded) std::abort();

    try {
        const std::vector<uint8_t> bytes = T::FromBase64(input);
        if (T::FromBase64(T::ToBase64(bytes)) != bytes) std::abort();
        if (!T::IsWellFormed(T::FromBase64String(input))) std::abort();
    } catch (const Engine::FormatException&) {
    }
    if (T::FromBase64(T::ToBase64({data, size})) != std::vector<uint8_t>(data, data + size)) std::abort();
    return 0;
}
