#pragma once

#include "engine/core/behaviour.h"
#include "server/profile_data.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Base of the components fed from the player's profile: Load on a login, Reload after
// changes; `loaded` once the first load ran.
class SyncComponent : public Engine::Behaviour {
public:
    bool loaded = false;
    virtual void Load(const ServerProfileData& data) = 0;
    virtual void Reload(const ServerProfileData& data) = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
