#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A racer's scene unit: what the race made for one participant.
class RideUnit : public Engine::Behaviour {
public:
    // The bike's assembled root node; none until the race made it.
    Engine::Ref<Engine::SceneNode> bike;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
