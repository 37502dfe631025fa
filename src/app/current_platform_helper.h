#pragma once

#include <string>
#include <vector>

namespace Corvel::Brolt {

// What the running platform adds to the game's requests and links.
class CurrentPlatformHelper {
public:
    CurrentPlatformHelper() = delete;

    // The platform's extra login options: the shared empty array on this platform.
    static const std::vector<std::string>& loginOptions() {
        static const std::vector<std::string> none;
        return none;
    }
};

}  // namespace Corvel::Brolt
