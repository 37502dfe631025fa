#pragma once

#include "bike/dynamics/bike_dynamic_input.h"

namespace Corvel::Brolt {

// A physics part driven once per physics step with the driver's input.
class IBikeDynamicComponent {
public:
    virtual ~IBikeDynamicComponent() = default;

    virtual void DynamicUpdate(const BikeDynamicInput& input) = 0;
};

}  // namespace Corvel::Brolt
