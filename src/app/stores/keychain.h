#pragma once

#include <string>
#include <string_view>

namespace Corvel {

// The platform's secure key store. Where the device has none (or it does not answer),
// Set keeps nothing and Get returns the empty string, as it does for a key never set.
// Values are secrets: nothing here logs them.
class Keychain {
public:
    Keychain() = delete;

    static void Set(std::string_view key, std::string_view value);
    static std::string Get(std::string_view key);
};

}  // namespace Corvel
