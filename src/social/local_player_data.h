#pragma once

#include <memory>
#include <string>

namespace Corvel::Brolt {

// The shared record of the local player, readable as a user record: its id is the
// logged-in profile's server id ("" before the first login).
class LocalPlayerData {
public:
    static const std::shared_ptr<LocalPlayerData>& instance() { return _instance; }
    // Makes the record once; a later call keeps the first.
    static void CreateInstance() {
        if (!_instance) _instance = std::make_shared<LocalPlayerData>();
    }

    std::string id() const;

    // Forgets the record (tests).
    static void Reset() { _instance.reset(); }

private:
    static inline std::shared_ptr<LocalPlayerData> _instance;
};

}  // namespace Corvel::Brolt
