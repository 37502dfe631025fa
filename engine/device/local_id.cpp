/*
 * Builds an id from random bytes, two lowercase hex digits for each, high half first, so 0x0B adds
 * "0b".
 */
#include "engine/device/local_id.h"

#include <cstdint>

#include "engine/lang/guid.h"

namespace Engine {

std::string NewLocalId() {
    uint8_t bytes[8];
    FillSecureRandom(bytes, sizeof bytes);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id = "local-";
    for (uint8_t b : bytes) {
        id.push_back(kHex[b >> 4]);
        id.push_back(kHex[b & 0xF]);
    }
    return id;
}

}  // namespace Engine
