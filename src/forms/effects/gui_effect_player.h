#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "forms/effects/gui_effect_base.h"

namespace Corvel::Effects {

// Plays the effect on its node: once, looping, back and forth, or locked to the clock so
// that every player of one length shows the same phase. A slow frame advances a pass by
// at most one step of `_maxFpsDrop` frames per second, so a hitch slows the effect down
// rather than skipping it.
class GUIEffectPlayer : public Engine::Behaviour {
public:
    enum class PlayMode : int32_t { Once = 1, Loop = 2, PingPong = 3, LoopGlobal = 4, PingPongGlobal = 5 };

    // Raised at the end of a timed pass (never for a jump or a global play).
    Engine::Event<> finished;
    PlayMode _playMode = PlayMode::Once;
    EffectPlayerUpdateMode _updateMode = EffectPlayerUpdateMode::EveryFrame;
    // 0 or less: no cap.
    float _maxFpsDrop = 30.0f;
    bool _useRealtime = false;
    bool _useTimeScale = false;
    bool _initialized = false;
    bool _playing = false;

    PlayMode playMode() const { return _playMode; }

    void PlayEffect() { PlayWithDirection(true); }
    void PlayEffectInverse() { PlayWithDirection(false); }
    // Stops what ran (clearing `_playing`) and plays by the mode.
    void PlayWithDirection(bool forward);
    // A timed pass over the effect's length, from where the effect stands; none when it
    // jumped to its end (a length of 0 or less) or there is no effect.
    Engine::RoutineHandle PlayEffect(bool forward);
    Engine::RoutineHandle PlayEffect(bool forward, float time);
    void StopEffect();
    void SetEffectToStart();
    void SetEffectToEnd();
    void ResetEffect();
    void RestartEffect();

    // The real clock since start-up with `_useRealtime`, else the update mode's clock,
    // scaled only with `_useTimeScale`.
    float GetTimer() const;
    float GetGlobalEffectTime(bool pingPong, float length) const;
    // 0 at the start of each period of 2 × length, 1 at its middle.
    static float GetPingPongPeriod(float timer, float length);
    static float GetLoopPeriod(float timer, float length);
    // The mode's name, or its number when it has none.
    static std::string PlayModeName(PlayMode mode);

    // The played effect, looked up on first use; null when the node has none (or it is gone).
    IScriptableEffect* effect();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnDisable() override { StopEffect(); }

private:
    Engine::Routine C_Play(bool forward, float length);
    Engine::Routine C_Loop(bool forward);
    Engine::Routine C_PingPong(bool forward);
    Engine::Routine C_Global(bool forward, bool pingPong, float length);

    Engine::Ref<Engine::Component> effectComponent_;
    IScriptableEffect* effect_ = nullptr;
};

}  // namespace Corvel::Effects
