#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Turns a fork or shock model toward the moving suspension point it hangs on. It acts after
// every frame update, so it sees the suspension's pose of the same frame.
class BikeDamperRotation : public Engine::Behaviour {
public:
    // Set on the template.
    Engine::Ref<Engine::Transform> _target;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    Engine::Ref<Engine::Transform> _transform;
};

// Stretches a shock model toward its suspension point: local scale = base + factor ×
// distance, per axis, after every frame update.
class BikeDamperScale : public Engine::Behaviour {
public:
    // Set on the template.
    Engine::Ref<Engine::Transform> _target;
    Engine::Vector3 _baseScale{1.0f, 1.0f, 1.0f};
    Engine::Vector3 _scaleFactor{0.0f, 0.0f, 0.0f};

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    Engine::Ref<Engine::Transform> _transform;
};

}  // namespace Corvel::Brolt
