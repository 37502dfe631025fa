#pragma once

#include <string>

namespace Corvel::Brolt {

// An item with a stable key in the player's profile: its name.
class IUnique {
public:
    virtual ~IUnique() = default;
    virtual const std::string& name() const = 0;
};

}  // namespace Corvel::Brolt
