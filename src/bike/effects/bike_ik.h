#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The points of a bike template that a rider's pose aims at. Template data only.
class BikeIK : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> lookAt;
    Engine::Ref<Engine::Transform> body;
    Engine::Ref<Engine::Transform> leftHand;
    Engine::Ref<Engine::Transform> rightHand;
    Engine::Ref<Engine::Transform> rightFoot;
    Engine::Ref<Engine::Transform> leftFoot;
    Engine::Ref<Engine::Transform> leftKnee;
    Engine::Ref<Engine::Transform> rightKnee;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
