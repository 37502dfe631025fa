#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace Engine {
class AudioClip;
class Collider;
class ParticleSystem;
class Transform;
}  // namespace Engine

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Marks where a racer comes back within a piece. On waking it moves its subtree to the
// detector layer and drops its own collider, so it never touches a bike.
class RideSpawnPoint : public Engine::Behaviour {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
};

// The start line: its world z is progress 0. The first collider through its trigger sets
// off its effects, once for the life of the scene.
class RideStartPoint : public Engine::Behaviour {
public:
    std::vector<Engine::Ref<Engine::AudioClip>> clips;
    std::vector<Engine::Ref<Engine::ParticleSystem>> explodes;

    float positionZ() const;
    bool isPassing() const { return isPassing_; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Caches the transform and stops the effects.
    void Awake() override;
    void OnTriggerEnter(Engine::Collider& other) override;

private:
    Engine::Ref<Engine::Transform> _transform;
    bool isPassing_ = false;
};

// The scene's start area: where the racers, the start and the cameras begin. The camera
// module places the race cameras at `cameraStartPoint`.
class TrackStart : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> playersSpawnPoint;
    Engine::Ref<Engine::Transform> rideStartPoint;
    Engine::Ref<Engine::Transform> cameraStartPoint;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
