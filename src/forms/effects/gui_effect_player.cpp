#include "forms/effects/gui_effect_player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"

namespace Corvel::Effects {

IScriptableEffect* GUIEffectPlayer::effect() {
    if (!_initialized) {
        _initialized = true;
        effect_ = sceneNode().GetComponent<IScriptableEffect>();
        effectComponent_ = dynamic_cast<Engine::Component*>(effect_);
    }
    return effectComponent_ ? effect_ : nullptr;
}

std::string GUIEffectPlayer::PlayModeName(PlayMode mode) {
    switch (mode) {
        case PlayMode::Once:
            return "Once";
        case PlayMode::Loop:
            return "Loop";
        case PlayMode::PingPong:
            return "PingPong";
        case PlayMode::LoopGlobal:
            return "LoopGlobal";
        case PlayMode::PingPongGlobal:
            return "PingPongGlobal";
    }
    return std::to_string(static_cast<int32_t>(mode));
}

void GUIEffectPlayer::PlayWithDirection(bool forward) {
    IScriptableEffect* played = effect();
    // Clearing the flag with the routines lets the first pass of a new loop start without
    // stopping the loop itself.
    StopAllRoutines();
    _playing = false;
    switch (_playMode) {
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
                StartRoutine(C_Global(forward, _playMode == PlayMode::PingPongGlobal, played->length()));
            }
            return;
    }
    Engine::Log::Warning("Unknown play mode: " + PlayModeName(_playMode), Engine::Ref<Engine::Object>(this));
}

Engine::RoutineHandle GUIEffectPlayer::PlayEffect(bool forward) {
    IScriptableEffect* played = effect();
    return played != nullptr ? PlayEffect(forward, played->length()) : Engine::RoutineHandle();
}

Engine::RoutineHandle GUIEffectPlayer::PlayEffect(bool forward, float time) {
    IScriptableEffect* played = effect();
    if (_playing) {
        StopAllRoutines();
        _playing = false;
    }
    if (played == nullptr) return {};
    if (time <= 0.0f) {
        ScriptableEffectUtils::SetNormalizedTime(*played, forward, 1.0f);
        return {};
    }
    return StartRoutine(C_Play(forward, time));
}

void GUIEffectPlayer::StopEffect() {
    StopAllRoutines();
    _playing = false;
}

void GUIEffectPlayer::SetEffectToStart() {
    if (IScriptableEffect* played = effect()) played->set_normalizedTime(0.0f);
}

void GUIEffectPlayer::SetEffectToEnd() {
    if (IScriptableEffect* played = effect()) played->set_normalizedTime(1.0f);
}

void GUIEffectPlayer::ResetEffect() {
    StopEffect();
    SetEffectToStart();
}

void GUIEffectPlayer::RestartEffect() {
    Engine::Ref<GUIEffectPlayer> self(this);
    ResetEffect();
    if (self) PlayWithDirection(true);
}

float GUIEffectPlayer::GetTimer() const {
    return _useRealtime ? Engine::Time::realtimeSinceStartup()
                        : EffectPlayerUtils::GetTimer(_updateMode, !_useTimeScale);
}

float GUIEffectPlayer::GetLoopPeriod(float timer, float length) {
    const float wrapped = timer - std::floor(timer / length) * length;
    return std::clamp(wrapped, 0.0f, length) / length;
}

float GUIEffectPlayer::GetPingPongPeriod(float timer, float length) {
    const float period = 2.0f * length;
    const float u = std::clamp(timer - std::floor(timer / period) * period, 0.0f, period);
    return 1.0f - std::fabs(u - length) / length;
}

float GUIEffectPlayer::GetGlobalEffectTime(bool pingPong, float length) const {
    const float timer = GetTimer();
    return pingPong ? GetPingPongPeriod(timer, length) : GetLoopPeriod(timer, length);
}

// Setting a time calls into the effect, which may destroy this player: every step checks
// the handle before touching the player again.
Engine::Routine GUIEffectPlayer::C_Play(bool forward, float length) {
    Engine::Ref<GUIEffectPlayer> self(this);
    _playing = true;
    float last = GetTimer();
    IScriptableEffect* played = effect();
    if (played == nullptr) co_return;
    float t = ScriptableEffectUtils::GetEffectTime(forward, played->normalizedTime());
    const float speed = 1.0f / length;
    const float cap = _maxFpsDrop > 0.0f ? 1.0f / _maxFpsDrop : std::numeric_limits<float>::infinity();
    while (t < 1.0f) {
        const float now = GetTimer();
        t = std::clamp(t + speed * std::min(now - last, cap), 0.0f, 1.0f);
        last = now;
        played = effect();
        if (played == nullptr) co_return;
        ScriptableEffectUtils::SetNormalizedTime(*played, forward, t);
        if (!self) co_return;
        co_yield EffectPlayerUtils::SkipFrame(_updateMode);
    }
    played = effect();
    if (played == nullptr) co_return;
    ScriptableEffectUtils::SetNormalizedTime(*played, forward, 1.0f);
    if (!self) co_return;
    _playing = false;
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
        IScriptableEffect* played = effect();
        if (played == nullptr) co_return;
        ScriptableEffectUtils::SetNormalizedTime(*played, forward, 0.0f);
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
    _playing = true;
    while (true) {
        IScriptableEffect* played = effect();
        if (played == nullptr) co_return;
        const float t = length > 0.0f ? GetGlobalEffectTime(pingPong, length) : 0.0f;
        ScriptableEffectUtils::SetNormalizedTime(*played, forward, t);
        if (!self) co_return;
        co_yield EffectPlayerUtils::SkipFrame(_updateMode);
    }
}

void GUIEffectPlayer::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectPlayer;
    constexpr auto kEditor = Engine::Reflect::Private | Engine::Reflect::Stored;
    Engine::ComponentClass<T>(module, "Corvel.Effects.GUIEffectPlayer")
        .Base<Engine::Behaviour>()
        .Event("finished", &T::finished)
        .Field("_playMode", &T::_playMode, kEditor)
        .Field("_updateMode", &T::_updateMode, kEditor)
        .Field("_maxFpsDrop", &T::_maxFpsDrop, kEditor)
        .Field("_useRealtime", &T::_useRealtime, kEditor)
        .Field("_useTimeScale", &T::_useTimeScale, kEditor)
        .Property("playMode", &T::playMode)
        .Method("PlayEffect", static_cast<void (T::*)()>(&T::PlayEffect))
        .Method("PlayEffectInverse", &T::PlayEffectInverse)
        .Method("PlayWithDirection", &T::PlayWithDirection)
        .Method("StopEffect", &T::StopEffect)
        .Method("SetEffectToStart", &T::SetEffectToStart)
        .Method("SetEffectToEnd", &T::SetEffectToEnd)
        .Method("ResetEffect", &T::ResetEffect)
        .Method("RestartEffect", &T::RestartEffect)
        .Method("GetTimer", &T::GetTimer)
        .Method("GetGlobalEffectTime", &T::GetGlobalEffectTime)
        .Method("GetPingPongPeriod", &T::GetPingPongPeriod);
    module.Enum<PlayMode>("Corvel.Effects.GUIEffectPlayer+PlayMode")
        .Value("Once", PlayMode::Once)
        .Value("Loop", PlayMode::Loop)
        .Value("PingPong", PlayMode::PingPong)
        .Value("LoopGlobal", PlayMode::LoopGlobal)
        .Value("PingPongGlobal", PlayMode::PingPongGlobal);
}

}  // namespace Corvel::Effects
