#pragma once

#include <cstdint>

namespace Corvel::Brolt {

// The kind of a race participant.
enum class RidePlayerType : int32_t { None = 0, LocalPlayer = 1, OtherPlayer = 2, Bot = 3, Ghost = 4 };

}  // namespace Corvel::Brolt
