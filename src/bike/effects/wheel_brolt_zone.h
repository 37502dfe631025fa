#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A trigger volume that forces one ground material's spray on every wheel inside it.
class WheelBroltZone : public Engine::Behaviour {
public:
    // Set on the scene node; taken from the node's renderer at the first frame when unset.
    Engine::Ref<Engine::Material> targetMaterial;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
};

}  // namespace Corvel::Brolt
