#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/core/yield.h"
#include "engine/lang/event.h"
#include "engine/reflect/module.h"
#include "forms/effects/gui_effect_base.h"

namespace Corvel::Effects {

// The play modes' values. Each player registers the enum it shows under its own name.
enum class EffectPlayMode : int32_t { Once = 1, Loop = 2, PingPong = 3, LoopGlobal = 4, PingPongGlobal = 5 };

// The repeated passes every effect player makes. `player` plays one pass with
// PlayEffect(forward) (an empty handle for a jump) and has effect(); setting a time calls
// into the effect, which may destroy the player, so the handle is checked after each call.
namespace EffectPasses {

// Pass after pass in one direction, back at the start between them.
template <typename Player>
Engine::Routine Loop(Player& player, bool forward) {
    Engine::Ref<Player> self(&player);
    while (true) {
        Engine::RoutineHandle pass = player.PlayEffect(forward);
        if (!self) co_return;
        if (pass) {
            co_yield pass;
        } else {
            co_yield nullptr;
        }
        IScriptableEffect* played = player.effect();
        if (played == nullptr) co_return;
        ScriptableEffectUtils::SetNormalizedTime(*played, forward, 0.0f);
        if (!self) co_return;
    }
}

// Passes in turn one way and back.
template <typename Player>
Engine::Routine PingPong(Player& player, bool forward) {
    Engine::Ref<Player> self(&player);
    while (true) {
        for (const bool direction : {forward, !forward}) {
            Engine::RoutineHandle pass = player.PlayEffect(direction);
            if (!self) co_return;
            if (pass) {
                co_yield pass;
            } else {
                co_yield nullptr;
            }
        }
    }
}

}  // namespace EffectPasses

// What the effect players share: the modes, a timed pass, the loops, the play locked to
// the clock (every player of one length shows the same phase) and the jumps to either end.
// A player adds where its effect, mode, playing flag and clock live, and how a pass moves
// with its clock.
class EffectPlayerCore : public Engine::Behaviour {
public:
    // Raised at the end of a timed pass (never for a jump or a global play).
    Engine::Event<> finished;

    void PlayEffect() { PlayWithDirection(true); }
    void PlayEffectInverse() { PlayWithDirection(false); }
    // Stops what ran (clearing the playing flag, so a new loop's first pass does not stop
    // the loop itself) and plays by the mode.
    void PlayWithDirection(bool forward);
    // A timed pass over the effect's length, from where the effect stands; none when it
    // jumped to its end (a length of 0 or less) or there is no effect.
    Engine::RoutineHandle PlayEffect(bool forward);
    Engine::RoutineHandle PlayEffect(bool forward, float time);
    // The effect keeps its time.
    void StopEffect();
    void SetEffectToStart();
    void SetEffectToEnd();
    void ResetEffect();
    void RestartEffect();

    // The player's clock: seconds.
    virtual float GetTimer() const = 0;
    float GetGlobalEffectTime(bool pingPong, float length) const;
    // 0 at the start of each period of 2 × length, 1 at its middle.
    static float GetPingPongPeriod(float timer, float length);
    static float GetLoopPeriod(float timer, float length);
    // The mode's name, or its number when it has none.
    static std::string PlayModeName(EffectPlayMode mode);

    // The played effect; null when the node has none (or it is gone).
    virtual IScriptableEffect* effect() = 0;

    // The shared methods in a player's registration block.
    template <typename T>
    static void DescribePlayMethods(Engine::Reflect::TypeBuilder<T>& type);
    // The modes as a player's own enum `E`.
    template <typename E>
    static void DescribePlayModes(Engine::Reflect::Module& module, const Engine::Reflect::TypeName& name);

protected:
    // A timed pass as it goes: the clock at its start and at its last step, the effect time
    // it started from (in the pass's direction) and its length in seconds.
    struct Pass {
        float startTimer = 0.0f;
        float lastTimer = 0.0f;
        float from = 0.0f;
        float length = 0.0f;
    };

    virtual EffectPlayMode currentMode() const = 0;
    virtual bool& playingFlag() = 0;
    // The wait that ends one step of a pass or of a global play.
    virtual Engine::Yield StepWait() const = 0;
    // Where the pass stands after a step at clock `now`, from `time` (clamped to 0..1);
    // `pass.lastTimer` is the clock of the step before.
    virtual float StepPass(const Pass& pass, float time, float now) const = 0;

    void OnDisable() override { StopEffect(); }

private:
    Engine::Routine C_Play(bool forward, float length);
    Engine::Routine C_Global(bool forward, bool pingPong, float length);
};

template <typename T>
void EffectPlayerCore::DescribePlayMethods(Engine::Reflect::TypeBuilder<T>& type) {
    type.Method("PlayEffect", static_cast<void (T::*)()>(&T::PlayEffect))
        .Method("PlayEffectInverse", &T::PlayEffectInverse)
        .Method("PlayWithDirection", &T::PlayWithDirection)
        .Method("StopEffect", &T::StopEffect)
        .Method("SetEffectToStart", &T::SetEffectToStart)
        .Method("SetEffectToEnd", &T::SetEffectToEnd)
        .Method("ResetEffect", &T::ResetEffect)
        .Method("RestartEffect", &T::RestartEffect);
}

template <typename E>
void EffectPlayerCore::DescribePlayModes(Engine::Reflect::Module& module, const Engine::Reflect::TypeName& name) {
    module.Enum<E>(name)
        .Value("Once", E::Once)
        .Value("Loop", E::Loop)
        .Value("PingPong", E::PingPong)
        .Value("LoopGlobal", E::LoopGlobal)
        .Value("PingPongGlobal", E::PingPongGlobal);
}

}  // namespace Corvel::Effects
