#pragma once

#include "engine/core/behaviour.h"
#include "engine/lang/event.h"

namespace Corvel {

// The scene loader. Here: its event for a scene that has become current and visible.
class Scenes : public Engine::Behaviour {
public:
    static inline Engine::Event<> SceneShow;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel
