// Every byte the room service sends goes through the frame decoder and the message checks;
// every matchmaking and ping reply through the JSON reply parser.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/room_protocol_property.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!FuzzProperties::RoomBytesAreHandled(std::string_view(reinterpret_cast<const char*>(data), size))) std::abort();
    return 0;
}
