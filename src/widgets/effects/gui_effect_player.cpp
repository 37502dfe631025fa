#include "widgets/effects/gui_effect_player.h"

#include <algorithm>

#include "core/jobs/update_mode_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"
#include "forms/effects/gui_effect_player.h"

namespace Corvel::Brolt {

using FrameworkPlayer = Effects::GUIEffectPlayer;

Effects::GUIEffectBase* GUIEffectPlayer::effect() {
    if (!initialized) {
        initialized = true;
        effect_ = sceneNode().GetComponent<Effects::GUIEffectBase>();
    }
    return effect_.get();
}

void GUIEffectPlayer::PlayWithDirection(bool forward) {
    Effects::GUIEffectBase* played = effect();
    StopAllRoutines();
    playing = false;
    switch (playMode) {
        case PlayMode::Once:
            PlayEffect(forward);
            return;
        case PlayMode::Loop:
            StartRoutine(C_Loop(forward));
            return;
        case PlayMode::PingPong:
            StartRoutine(C_PingPong(forward));
            return;
        case PlayMode::LoopGlobal:
        case PlayMode::PingPongGlobal:
            if (played != nullptr) {
                StartRoutine(C_Global(forward, playMode == PlayMode::PingPongGlobal, played->length()));
            }
            return;
    }
    // The two players' modes share their values and names.
    Engine::Log::Warning(
        "Unknown play mode: " + FrameworkPlayer::PlayModeName(static_cast<FrameworkPlayer::PlayMode>(playMode)),
        Engine::Ref<Engine::Object>(this));
}

Engine::RoutineHandle GUIEffectPlayer::PlayEffect(bool forward) {
    Effects::GUIEffectBase* played = effect();
    return played != nullptr ? PlayEffect(forward, played->length()) : Engine::RoutineHandle();
}

Engine::RoutineHandle GUIEffectPlayer::PlayEffect(bool forward, float time) {
    Effects::GUIEffectBase* played = effect();
    if (playing) StopEffect();
    if (played == nullptr) return {};
    if (time <= 0.0f) {
        played->SetNormalizedTime(forward, 1.0f, false);
        return {};
    }
    return StartRoutine(C_Play(forward, time));
}

void GUIEffectPlayer::StopEffect() {
    StopAllRoutines();
    playing = false;
}

void GUIEffectPlayer::SetEffectToStart() {
    if (Effects::GUIEffectBase* played = effect()) played->SetNormalizedTime(true, 0.0f, false);
}

void GUIEffectPlayer::SetEffectToEnd() {
    if (Effects::GUIEffectBase* played = effect()) played->SetNormalizedTime(true, 1.0f, false);
}

void GUIEffectPlayer::ResetEffect() {
    StopEffect();
    SetEffectToStart();
}

void GUIEffectPlayer::RestartEffect() {
    Engine::Ref<GUIEffectPlayer> self(this);
    StopEffect();
    SetEffectToStart();
    if (self) PlayWithDirection(true);
}

float GUIEffectPlayer::GetTimer() const {
    return useRealtime ? Engine::Time::realtimeSinceStartup() : UpdateModeUtils::GetTimer(updateMode, !useTimeScale);
}

// Setting a time calls into the effect, which may destroy this player: the handle is
// checked after every such call.
Engine::Routine GUIEffectPlayer::C_Play(bool forward, float time) {
    Engine::Ref<GUIEffectPlayer> self(this);
    playing = true;
    Effects::GUIEffectBase* played = effect();
    if (played == nullptr) co_return;
    const float start = GetTimer();
    const float p0 = Effects::ScriptableEffectUtils::GetEffectTime(forward, played->normalizedTime());
    float e = p0;
    while (e < 1.0f) {
        e = std::clamp((GetTimer() - start) / time + p0, 0.0f, 1.0f);
        played = effect();
        if (played == nullptr) co_return;
        played->SetNormalizedTime(forward, e, false);
        if (!self) co_return;
        co_yield UpdateModeUtils::SkipFrame(updateMode);
    }
    played = effect();
    if (played == nullptr) co_return;
    played->SetNormalizedTime(forward, 1.0f, false);
    if (!self) co_return;
    playing = false;
    finished.Invoke();
}

Engine::Routine GUIEffectPlayer::C_Loop(bool forward) {
    Engine::Ref<GUIEffectPlayer> self(this);
    while (true) {
        Engine::RoutineHandle pass = PlayEffect(forward);
        if (!self) co_return;
        if (pass) {
            co_yield pass;
        } else {
            co_yield nullptr;
        }
        Effects::GUIEffectBase* played = effect();
        if (played == nullptr) co_return;
        played->SetNormalizedTime(forward, 0.0f, false);
        if (!self) co_return;
    }
}

Engine::Routine GUIEffectPlayer::C_PingPong(bool forward) {
    Engine::Ref<GUIEffectPlayer> self(this);
    while (true) {
        for (const bool direction : {forward, !forward}) {
            Engine::RoutineHandle pass = PlayEffect(direction);
            if (!self) co_return;
            if (pass) {
                co_yield pass;
            } else {
                co_yield nullptr;
            }
        }
    }
}

Engine::Routine GUIEffectPlayer::C_Global(bool forward, bool pingPong, float length) {
    Engine::Ref<GUIEffectPlayer> self(this);
    playing = true;
    while (true) {
        Effects::GUIEffectBase* played = effect();
        if (played == nullptr) co_return;
        float t = 0.0f;
        if (length > 0.0f) {
            const float timer = GetTimer();
            t = pingPong ? FrameworkPlayer::GetPingPongPeriod(timer, length)
                         : FrameworkPlayer::GetLoopPeriod(timer, length);
        }
        played->SetNormalizedTime(forward, t, false);
        if (!self) co_return;
        co_yield UpdateModeUtils::SkipFrame(updateMode);
    }
}

void GUIEffectPlayer::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectPlayer;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIEffectPlayer")
        .Base<Engine::Behaviour>()
        .Event("finished", &T::finished)
        .Field("playMode", &T::playMode)
        .Field("updateMode", &T::updateMode)
        .Field("useRealtime", &T::useRealtime)
        .Field("useTimeScale", &T::useTimeScale)
        .Method("PlayEffect", static_cast<void (T::*)()>(&T::PlayEffect))
        .Method("PlayEffectInverse", &T::PlayEffectInverse)
        .Method("PlayWithDirection", &T::PlayWithDirection)
        .Method("StopEffect", &T::StopEffect)
        .Method("SetEffectToStart", &T::SetEffectToStart)
        .Method("SetEffectToEnd", &T::SetEffectToEnd)
        .Method("ResetEffect", &T::ResetEffect)
        .Method("RestartEffect", &T::RestartEffect);
    module.Enum<PlayMode>("Corvel.Brolt.GUIEffectPlayer+PlayMode")
        .Value("Once", PlayMode::Once)
        .Value("Loop", PlayMode::Loop)
        .Value("PingPong", PlayMode::PingPong)
        .Value("LoopGlobal", PlayMode::LoopGlobal)
        .Value("PingPongGlobal", PlayMode::PingPongGlobal);
}

}  // namespace Corvel::Brolt
