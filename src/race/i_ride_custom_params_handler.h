#pragma once

#include <memory>

namespace Corvel::Brolt {

class RideCustomParams;

// A race component that takes the race's server parameters when the race hands them out.
class IRideCustomParamsHandler {
public:
    virtual ~IRideCustomParamsHandler() = default;
    virtual void HandleCustomParams(const std::shared_ptr<RideCustomParams>& customParams) = 0;
};

}  // namespace Corvel::Brolt
