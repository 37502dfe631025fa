#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/animation_curve.h"
#include "engine/render/material.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Pulses the alpha of its renderer's own material copy along `alpha`, run back and forth.
// Speed and start phase are drawn from the engine's random source when the component is
// created, so props sharing a template pulse out of step.
class MaterialCustomAlpha : public Engine::Behaviour {
public:
    // Set on the template. Curve time is the phase; the curve runs back and forth past its
    // last key.
    Engine::AnimationCurve alpha = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    // Phase per second, drawn uniformly from [minSpeed, maxSpeed].
    float minSpeed = 1.0f;
    float maxSpeed = 2.0f;

    float speed() const { return _speed; }
    float currentPercent() const { return _currentPercent; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void Update() override;

private:
    float _speed = 0.0f;
    float _currentPercent = 0.0f;
    Engine::Ref<Engine::Material> _material;
};

}  // namespace Corvel::Brolt
