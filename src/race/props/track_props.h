#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace Engine {
class Collider;
class Component;
class Renderer;
class Rigidbody;
class Transform;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

// Small props placed in track piece templates; each runs on its own, without the race.

// Accelerates the bodies whose colliders are inside its trigger along its forward.
class FanController : public Engine::Behaviour {
public:
    float forceAmount = 20.0f;
    Engine::Ref<Engine::Component> force;  // kept for the scene data; not used
    Engine::Color texColorUnderFan = Engine::Color(0.5f, 0.5f, 0.5f, 1.0f);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Only a body on the collider's own node is pushed, never one on an ancestor: the
    // vector is handed over in the body's own axes.
    void OnTriggerStay(Engine::Collider& other) override;
};

// A moving body that drives along its forward and is put back when it has been pushed
// more than `distance` sideways.
class SpeedUp : public Engine::Behaviour {
public:
    float speed = 10.0f;
    float distance = 0.5f;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    Engine::Ref<Engine::Rigidbody> body_;
    Engine::Vector3 basePosition_;
    bool cached_ = false;
};

// Bobs its node up and down: the phase `x` advances by `amplitude` radians a second.
class OscilatorMove : public Engine::Behaviour {
public:
    float amplitude = 10.0f;
    float x = 0.0f;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;
};

// Turns its node about its own y axis, `rotSpeed` degrees a second.
class Rotator : public Engine::Behaviour {
public:
    float rotSpeed = 3.0f;
    float ang = 0.0f;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;
};

// Scrolls a texture of one of its renderer's own materials. The offset advances whether
// or not the renderer is enabled, and is applied while it is. An index that names no
// material of the renderer warns once and waits for the renderer to have that many.
class ScrollTexture : public Engine::Behaviour {
public:
    Engine::Vector2 uvAnimationRate = Engine::Vector2(1.0f, 1.0f);
    int32_t MaterialIndex = 1;
    std::string shaderTextureProp = "_MainTex";
    Engine::Vector2 uvOffset;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void LateUpdate() override;

private:
    Engine::Ref<Engine::Renderer> renderer_;
    bool looked_ = false;
    bool warned_ = false;
};

// An effect applied on timers from the first frame: after `startTime` seconds, then every
// `repeatTime` seconds when that is positive, until `duration` seconds have passed.
class TimedEffect : public Engine::Behaviour {
public:
    float duration = 0.0f;
    float startTime = 0.0f;
    float repeatTime = 0.0f;

    virtual void ApplyEffect() {}
    // Cancels every pending call of this component.
    virtual void EndEffect();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
};

void DescribeTrackPropTypes(Engine::Reflect::Module& module);

}  // namespace Corvel::Brolt
