#pragma once

#include <cstdint>

#include "core/jobs/update_mode.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "forms/effects/gui_effect_base.h"

namespace Corvel::Brolt {

// The game's player of the effect on its node, with the framework player's modes. Its
// passes follow the elapsed clock: a long frame moves the effect by the whole time
// elapsed, and a pass that starts part-way takes only the rest of its time.
class GUIEffectPlayer : public Engine::Behaviour {
public:
    enum class PlayMode : int32_t { Once = 1, Loop = 2, PingPong = 3, LoopGlobal = 4, PingPongGlobal = 5 };

    // Raised when a timed pass reaches its end (one step after it reached 1).
    Engine::Event<> finished;
    PlayMode playMode = PlayMode::Once;
    UpdateMode updateMode = UpdateMode::Frame;
    bool useRealtime = false;
    bool useTimeScale = false;
    bool initialized = false;
    bool playing = false;

    void PlayEffect() { PlayWithDirection(true); }
    void PlayEffectInverse() { PlayWithDirection(false); }
    // Stops what ran (clearing `playing`) and plays by the mode.
    void PlayWithDirection(bool forward);
    Engine::RoutineHandle PlayEffect(bool forward);
    // A pass lasting `time` seconds; none when it jumped to the end (a time of 0 or less)
    // or there is no effect.
    Engine::RoutineHandle PlayEffect(bool forward, float time);
    // The effect keeps its time.
    void StopEffect();
    void SetEffectToStart();
    void SetEffectToEnd();
    void ResetEffect();
    void RestartEffect();

    // The real clock since start-up with `useRealtime`, else the update mode's clock,
    // scaled only with `useTimeScale`.
    float GetTimer() const;
    // Looked up on first use; null when the node has none or it is gone.
    Effects::GUIEffectBase* effect();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnDisable() override { StopEffect(); }

private:
    Engine::Routine C_Play(bool forward, float time);
    Engine::Routine C_Loop(bool forward);
    Engine::Routine C_PingPong(bool forward);
    Engine::Routine C_Global(bool forward, bool pingPong, float length);

    Engine::Ref<Effects::GUIEffectBase> effect_;
};

}  // namespace Corvel::Brolt
