#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/core/scene_node.h"
#include "engine/core/scene_runtime.h"
#include "engine/core/yield.h"
#include "engine/lang/event.h"
#include "engine/reflect/module.h"
#include "forms/effects/global_play_pass.h"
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

// The modes' names, or the number of one that has none.
std::string EffectPlayModeName(EffectPlayMode mode);

// What the effect players share: the modes, a timed pass, the loops, the play locked to
// the clock (every player of one length shows the same phase) and the jumps to either end.
// A player adds where its effect, mode, playing flag and clock live, and how a pass moves
// with its clock, as members the core calls directly (no virtual call in a frame):
//
//     IScriptableEffect* effect();  (or a class derived from it)
//     float GetTimer() const;
//     EffectPlayMode currentMode() const;
//     bool& playingFlag();
//     Engine::Yield StepWait() const;  the wait that ends one step
//     bool StepsEveryFrame() const;  true when that wait is the next frame (most players):
//         the passes then yield nothing without building the wait, and a play locked to
//         the clock joins the shared every-frame pass instead of running a routine
//     float StepPass(const Pass& pass, float time, float now) const;  where the pass stands
//         after a step at clock `now`, from `time`, clamped to 0..1
template <typename Player>
class EffectPlayerCore : public Engine::Behaviour {
public:
    ~EffectPlayerCore() override { StopGlobal(); }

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

    float GetGlobalEffectTime(bool pingPong, float length) const;
    // 0 at the start of each period of 2 × length, 1 at its middle.
    static float GetPingPongPeriod(float timer, float length);
    static float GetLoopPeriod(float timer, float length);
    // The mode's name, or its number when it has none.
    static std::string PlayModeName(EffectPlayMode mode) { return EffectPlayModeName(mode); }

    // The shared methods in a player's registration block.
    template <typename T>
    static void DescribePlayMethods(Engine::Reflect::TypeBuilder<T>& type);
    // The modes as a player's own enum `E`.
    template <typename E>
    static void DescribePlayModes(Engine::Reflect::Module& module, const Engine::Reflect::TypeName& name);

    // A timed pass as it goes: the clock at its start and at its last step, the effect time
    // it started from (in the pass's direction) and its length in seconds.
    struct Pass {
        float startTimer = 0.0f;
        float lastTimer = 0.0f;
        float from = 0.0f;
        float length = 0.0f;
    };

protected:
    void OnDisable() override { StopEffect(); }
    // The shared pass's plays end where a routine's would: a node deactivated under a
    // disabled player (whose OnDisable does not run) ends them too.
    void OnActiveInHierarchyChanged(bool active) override {
        if (!active) StopGlobal();
    }

private:
    friend class GlobalPlayPass<Player>;

    Player& self() { return static_cast<Player&>(*this); }
    const Player& self() const { return static_cast<const Player&>(*this); }

    // The wait that ends one step of a pass.
    Engine::Yield NextStep() const { return self().StepsEveryFrame() ? Engine::Yield() : self().StepWait(); }
    // One pose of a play locked to the clock; false, without calling into the effect, when
    // there is no effect (which ends the play).
    bool PoseGlobal(bool forward, bool pingPong, float length);
    // Starts a play locked to the clock: in the shared pass when it steps every frame.
    void PlayGlobal(bool forward, bool pingPong, float length);
    // Leaves the shared pass.
    void StopGlobal();

    Engine::Routine C_Play(bool forward, float length);
    Engine::Routine C_Global(bool forward, bool pingPong, float length);

    std::weak_ptr<GlobalPlayPass<Player>> globalPass_;
    int32_t globalIndex_ = -1;  // the entry in the shared pass; -1 when not in it
};

template <typename Player>
void EffectPlayerCore<Player>::PlayWithDirection(bool forward) {
    IScriptableEffect* played = self().effect();
    StopAllRoutines();
    StopGlobal();
    self().playingFlag() = false;
    const EffectPlayMode mode = self().currentMode();
    switch (mode) {
        case EffectPlayMode::Once:
            PlayEffect(forward);
            return;
        case EffectPlayMode::Loop:
            StartRoutine(EffectPasses::Loop(self(), forward));
            return;
        case EffectPlayMode::PingPong:
            StartRoutine(EffectPasses::PingPong(self(), forward));
            return;
        case EffectPlayMode::LoopGlobal:
        case EffectPlayMode::PingPongGlobal:
            if (played != nullptr) PlayGlobal(forward, mode == EffectPlayMode::PingPongGlobal, played->length());
            return;
    }
    Engine::Log::Warning("Unknown play mode: " + EffectPlayModeName(mode), Engine::Ref<Engine::Object>(this));
}

template <typename Player>
Engine::RoutineHandle EffectPlayerCore<Player>::PlayEffect(bool forward) {
    IScriptableEffect* played = self().effect();
    return played != nullptr ? PlayEffect(forward, played->length()) : Engine::RoutineHandle();
}

template <typename Player>
Engine::RoutineHandle EffectPlayerCore<Player>::PlayEffect(bool forward, float time) {
    IScriptableEffect* played = self().effect();
    if (self().playingFlag()) StopEffect();
    if (played == nullptr) return {};
    if (time <= 0.0f) {
        ScriptableEffectUtils::SetNormalizedTime(*played, forward, 1.0f);
        return {};
    }
    return StartRoutine(C_Play(forward, time));
}

template <typename Player>
void EffectPlayerCore<Player>::StopEffect() {
    StopAllRoutines();
    StopGlobal();
    self().playingFlag() = false;
}

template <typename Player>
bool EffectPlayerCore<Player>::PoseGlobal(bool forward, bool pingPong, float length) {
    IScriptableEffect* played = self().effect();
    if (played == nullptr) return false;
    const float t = length > 0.0f ? GetGlobalEffectTime(pingPong, length) : 0.0f;
    ScriptableEffectUtils::SetNormalizedTime(*played, forward, t);
    return true;
}

template <typename Player>
void EffectPlayerCore<Player>::PlayGlobal(bool forward, bool pingPong, float length) {
    if (!self().StepsEveryFrame()) {
        StartRoutine(C_Global(forward, pingPong, length));
        return;
    }
    // Refused where a routine's start would be, with the same error.
    if (Engine::SceneRuntime::IsDestroying(*this)) return;
    if (!sceneNode().activeInHierarchy()) {
        Engine::Log::Error(
            "Routine '' couldn't be started because the scene node '" + sceneNode().name() + "' is inactive",
            Engine::Ref<Engine::Object>(this));
        return;
    }
    std::shared_ptr<GlobalPlayPass<Player>> pass = GlobalPlayPass<Player>::ForCurrentContext();
    globalIndex_ = pass->Add(self(), forward, pingPong, length);
    globalPass_ = pass;
    self().playingFlag() = true;
    // The first pose comes at once, as a routine's first step would, and like it ends the
    // play alone when it throws (logged unless the play was stopped meanwhile). In the pass
    // already, so that a stop or a new play from inside it takes this one out.
    Engine::Ref<Player> alive(&self());
    const int32_t index = globalIndex_;
    const auto failed = [&](auto&& log) {
        if (!alive || globalIndex_ != index) return;
        log();
        StopGlobal();
    };
    try {
        if (!PoseGlobal(forward, pingPong, length) && alive) StopGlobal();
    } catch (const std::exception& error) {
        failed([&] { Engine::Log::Exception(error, Engine::Ref<Engine::Object>(this)); });
    } catch (...) {
        failed([&] {
            Engine::Log::Write(Engine::LogType::Exception, "A routine step threw a non-standard exception",
                               Engine::Ref<Engine::Object>(this));
        });
    }
}

template <typename Player>
void EffectPlayerCore<Player>::StopGlobal() {
    if (globalIndex_ < 0) return;
    if (std::shared_ptr<GlobalPlayPass<Player>> pass = globalPass_.lock()) pass->Remove(globalIndex_);
    globalIndex_ = -1;
    globalPass_.reset();
}

template <typename Player>
void EffectPlayerCore<Player>::SetEffectToStart() {
    if (IScriptableEffect* played = self().effect()) played->set_normalizedTime(0.0f);
}

template <typename Player>
void EffectPlayerCore<Player>::SetEffectToEnd() {
    if (IScriptableEffect* played = self().effect()) played->set_normalizedTime(1.0f);
}

template <typename Player>
void EffectPlayerCore<Player>::ResetEffect() {
    StopEffect();
    SetEffectToStart();
}

template <typename Player>
void EffectPlayerCore<Player>::RestartEffect() {
    Engine::Ref<Player> alive(&self());
    ResetEffect();
    if (alive) PlayWithDirection(true);
}

template <typename Player>
float EffectPlayerCore<Player>::GetLoopPeriod(float timer, float length) {
    const float wrapped = timer - std::floor(timer / length) * length;
    return std::clamp(wrapped, 0.0f, length) / length;
}

template <typename Player>
float EffectPlayerCore<Player>::GetPingPongPeriod(float timer, float length) {
    const float period = 2.0f * length;
    const float u = std::clamp(timer - std::floor(timer / period) * period, 0.0f, period);
    return 1.0f - std::fabs(u - length) / length;
}

template <typename Player>
float EffectPlayerCore<Player>::GetGlobalEffectTime(bool pingPong, float length) const {
    const float timer = self().GetTimer();
    return pingPong ? GetPingPongPeriod(timer, length) : GetLoopPeriod(timer, length);
}

// Setting a time calls into the effect, which may destroy this player: every step checks
// the handle before touching the player again.
template <typename Player>
Engine::Routine EffectPlayerCore<Player>::C_Play(bool forward, float length) {
    Engine::Ref<Player> alive(&self());
    self().playingFlag() = true;
    Pass pass;
    pass.length = length;
    pass.startTimer = self().GetTimer();
    pass.lastTimer = pass.startTimer;
    IScriptableEffect* played = self().effect();
    if (played == nullptr) co_return;
    pass.from = ScriptableEffectUtils::GetEffectTime(forward, played->normalizedTime());
    float t = pass.from;
    while (t < 1.0f) {
        const float now = self().GetTimer();
        t = self().StepPass(pass, t, now);
        pass.lastTimer = now;
        played = self().effect();
        if (played == nullptr) co_return;
        ScriptableEffectUtils::SetNormalizedTime(*played, forward, t);
        if (!alive) co_return;
        co_yield NextStep();
    }
    played = self().effect();
    if (played == nullptr) co_return;
    ScriptableEffectUtils::SetNormalizedTime(*played, forward, 1.0f);
    if (!alive) co_return;
    self().playingFlag() = false;
    finished.Invoke();
}

template <typename Player>
Engine::Routine EffectPlayerCore<Player>::C_Global(bool forward, bool pingPong, float length) {
    Engine::Ref<Player> alive(&self());
    self().playingFlag() = true;
    while (PoseGlobal(forward, pingPong, length)) {
        if (!alive) co_return;
        co_yield NextStep();
    }
}

template <typename Player>
template <typename T>
void EffectPlayerCore<Player>::DescribePlayMethods(Engine::Reflect::TypeBuilder<T>& type) {
    type.Method("PlayEffect", static_cast<void (T::*)()>(&T::PlayEffect))
        .Method("PlayEffectInverse", &T::PlayEffectInverse)
        .Method("PlayWithDirection", &T::PlayWithDirection)
        .Method("StopEffect", &T::StopEffect)
        .Method("SetEffectToStart", &T::SetEffectToStart)
        .Method("SetEffectToEnd", &T::SetEffectToEnd)
        .Method("ResetEffect", &T::ResetEffect)
        .Method("RestartEffect", &T::RestartEffect);
}

template <typename Player>
template <typename E>
void EffectPlayerCore<Player>::DescribePlayModes(Engine::Reflect::Module& module,
                                                 const Engine::Reflect::TypeName& name) {
    module.Enum<E>(name)
        .Value("Once", E::Once)
        .Value("Loop", E::Loop)
        .Value("PingPong", E::PingPong)
        .Value("LoopGlobal", E::LoopGlobal)
        .Value("PingPongGlobal", E::PingPongGlobal);
}

}  // namespace Corvel::Effects
