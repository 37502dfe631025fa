#pragma once

#include <cstdint>

namespace Engine {

// How time outside a curve's or an animation's range is mapped back into it. The values
// are the ones stored in data. Default, Once (also Clamp) and ClampForever hold the end
// value; Loop starts over; PingPong runs back and forth.
enum class WrapMode : int32_t {
    Default = 0,
    Once = 1,
    Clamp = 1,
    Loop = 2,
    PingPong = 4,
    ClampForever = 8,
};

}  // namespace Engine
