#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Engine {

class Transform;

// Pulls the particles of the system on its node or above it towards `target`: an
// acceleration of `strength` world units per second² in world space; a particle that comes
// within `killRadius` of the target dies. Without a target it does nothing.
class ParticleAttractor final : public Component {
public:
    Ref<Transform> target;
    float strength = 10.0f;
    float killRadius = 0.0f;

    static void DescribeType(Reflect::Module& module);
};

}  // namespace Engine
