#pragma once

#include <cstdint>

namespace Corvel::Security {

// A local running clock, read in 100-nanosecond ticks from an origin of its own.
class ILocalTimer {
public:
    virtual ~ILocalTimer() = default;
    virtual int64_t now() const = 0;
};

}  // namespace Corvel::Security
