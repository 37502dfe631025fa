#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"

namespace Engine {
class AudioClip;
class ParticleSystem;
class Transform;
}  // namespace Engine

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

struct RidePlayerStateData;

// The finish line inside the finish piece: its world z is progress 1. While the race runs
// it hands every racer that reached progress 1 to the controller's finish test, and it
// plays its effects when the local racer finishes.
class RideFinishPoint : public Engine::Behaviour {
public:
    std::vector<Engine::Ref<Engine::AudioClip>> clips;
    std::vector<Engine::Ref<Engine::ParticleSystem>> explodes;
    std::vector<Engine::Ref<Engine::AudioClip>> finishClips;

    float positionZ() const;
    // The detector runs (from the race's start until nobody is unfinished).
    bool detecting() const { return _detector.isRunning(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Caches the transform, stops the effects and drops its own collider.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnRideStart();
    void OnLocalPlayerFinished(const RidePlayerStateData& state);
    Engine::Routine C_Detect();

    Engine::Ref<Engine::Transform> _transform;
    Engine::RoutineHandle _detector;
    Engine::Event<>::Handler _onRideStart;
    Engine::Event<const RidePlayerStateData&>::Handler _onLocalPlayerFinished;
};

}  // namespace Corvel::Brolt
