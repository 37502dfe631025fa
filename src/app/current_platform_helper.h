#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace Corvel::Brolt {

// What the running platform adds to the game's requests and links; a module, found
// through the application's modules.
class CurrentPlatformHelper : public Engine::Behaviour {
public:
    // The store page for rating the game; empty: the platform has no rating feature.
    std::string rateUsUrl;

    // The platform's extra login options: the shared empty array on this platform.
    static const std::vector<std::string>& loginOptions() {
        static const std::vector<std::string> none;
        return none;
    }
};

}  // namespace Corvel::Brolt
