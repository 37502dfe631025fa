// Every byte the game server (or anything posing as it) sends goes through the package
// reader and the message decoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/pomelo_codec_property.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!FuzzProperties::PomeloBytesAreHandled(std::string_view(reinterpret_cast<const char*>(data), size)))
        std::abort();
    return 0;
}
