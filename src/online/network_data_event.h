#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/dispatch_list.h"

namespace Corvel::Brolt {

// The data channel's notice: the code, the bytes (valid during the call) and the sender's
// profile id as the room server stamped it. Raised on the main thread for every record, so a
// raise is a plain loop over its handlers.
using NetworkDataEvent = DispatchEvent<uint8_t, std::span<const uint8_t>, const std::string&>;

}  // namespace Corvel::Brolt
