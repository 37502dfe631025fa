#pragma once

#include "engine/lang/date_time.h"

namespace Corvel::Security {

// A clock that tells the date-time of another clock it was set to.
class ISyncTimer {
public:
    virtual ~ISyncTimer() = default;
    virtual Engine::DateTime now() const = 0;
};

}  // namespace Corvel::Security
