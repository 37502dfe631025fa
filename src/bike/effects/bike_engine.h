#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IBikeDynamic;

// A bike's engine sound: four looping positional sources on its node (idle, gear, forsage,
// rev), made once at the first frame and kept playing, blended by a three-state machine
// driven by the throttle and the rear wheel's ground contact. Each frame examines one state
// and eases the volumes toward their targets; only volumes, pitches and the rev clip change.
class BikeEngine : public Engine::Behaviour {
public:
    enum class State : int32_t { Forsage = 0, Rev = 1, Idle = 2 };

    // Set on the template; the sound does not read it.
    float torque = 200.0f;
    // Set on the template. Rev also starts with the forsage clip; each entry into Rev
    // gives it one of the rev clips.
    Engine::Ref<Engine::AudioClip> _idleClip;
    Engine::Ref<Engine::AudioClip> _gearClip;
    Engine::Ref<Engine::AudioClip> _forsageClip;
    std::vector<Engine::Ref<Engine::AudioClip>> _revClips;

    // Full volume and hearing distance: louder and farther for the local player's bike.
    float max() const { return _isLocal ? 0.6f : 0.2f; }
    float maxDistance() const { return _isLocal ? 2000.0f : 1000.0f; }
    State state() const { return _state; }

    // Forever: a new idle pitch offset in [-0.1, 0.1], then a wait of 1 to 4 s.
    Engine::Routine C_RandomPunch();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
    void Update() override;

private:
    Engine::AudioSource& CreateSource(const Engine::Ref<Engine::AudioClip>& clip);
    void EnterRev(Engine::AudioSource* rev);

    Engine::Ref<IBikeDynamic> _dynamic;
    Engine::Ref<Engine::AudioSource> _idle;
    Engine::Ref<Engine::AudioSource> _gear;
    Engine::Ref<Engine::AudioSource> _forsage;
    Engine::Ref<Engine::AudioSource> _rev;
    float _randomPunch = 0.0f;
    float _idleVolume = 0.0f;
    float _forsageVolume = 0.0f;
    float _revVolume = 0.0f;
    bool _isLocal = false;
    State _state = State::Idle;
    bool _missingRevClipsReported = false;
};

}  // namespace Corvel::Brolt
