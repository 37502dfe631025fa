#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The social platforms' module. No platform is built yet, so the initialisation has
// nothing to wait for and no player is signed in anywhere.
class GameSocial : public Engine::Behaviour {
public:
    // True once the platforms' initialisation has ended, also when some failed.
    bool isInited() const { return _isInited; }
    // The encoded player id of every signed-in platform ("<encode key>:<player id>"), in
    // platform order.
    std::vector<std::string> GetSocialIds() const { return {}; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override { _isInited = true; }

private:
    bool _isInited = false;
};

}  // namespace Corvel::Brolt
