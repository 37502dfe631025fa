// Every server push, race event of another player and HTTP reply goes through the JSON
// reader: no input may crash it, hang it or blow its stack, and what it reads must write
// and read back stably.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/json_text_property.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (!FuzzProperties::JsonTextRoundTrips(input)) std::abort();
    return 0;
}
