#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "engine/math/vector3.h"

namespace Engine {
class Collider;
class Rigidbody;
class Transform;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

class BikeWheelCMP;

// Trigger volumes on the track. They act on the physics reports and steps, on the main
// thread.

// Slows the bike bodies inside it: each step a force of velocity × `force` × -0.5. A
// rider's body is never slowed, and a bike entering through several colliders is listed
// once. (Its box is not drawn yet: like the track pieces', its debug drawing waits until
// the engine draws debug lines.)
class Puddle : public Engine::Behaviour {
public:
    float force = 15.0f;
    std::vector<Engine::Ref<Engine::Rigidbody>> rigidbodies;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void FixedUpdate() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
};

// Gives the wheels inside it a slide force; the last enter or exit wins where areas overlap.
class WheelSlideArea : public Engine::Behaviour {
public:
    float slideForce = 0.0f;

    // The wheel on the node of the collider's body; false without one.
    static bool GetSlideTarget(const Engine::Collider& collider, BikeWheelCMP*& wheel);
    static void UpdateSlide(BikeWheelCMP& wheel, float slideForce);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
};

// Crashes the racer whose bike enters it, unless that racer is already crashed.
class DeathTrigger : public Engine::Behaviour {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnTriggerEnter(Engine::Collider& other) override;
};

// The finish line marker: `crossed` is raised for anything entering it. The race's own
// finish detection does not use it.
class FinishLine : public Engine::Behaviour {
public:
    static inline Engine::Event<> crossed;

    Engine::Vector3 position() const;
    float distance() const { return position().z; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnTriggerEnter(Engine::Collider& other) override;

private:
    Engine::Ref<Engine::Transform> transform_;
};

// The start line marker.
class StartLine : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> respawn;  // scene data, not read at run time

    Engine::Vector3 position() const;
    float distance() const { return position().z; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::Transform> transform_;
};

}  // namespace Corvel::Brolt
