#include "forms/effects/effect_player_core.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace Corvel::Effects {

std::string EffectPlayerCore::PlayModeName(EffectPlayMode mode) {
    switch (mode) {
        case EffectPlayMode::Once:
            return "Once";
        case EffectPlayMode::Loop:
            return "Loop";
        case EffectPlayMode::PingPong:
            return "PingPong";
        case EffectPlayMode::LoopGlobal:
            return "LoopGlobal";
        case EffectPlayMode::PingPongGlobal:
            return "PingPongGlobal";
    }
    return std::to_string(static_cast<int32_t>(mode));
}

void EffectPlayerCore::PlayWithDirection(bool forward) {
    IScriptableEffect* played = effect();
    StopAllRoutines();
    playingFlag() = false;
    const EffectPlayMode mode = currentMode();
    switch (mode) {
        case EffectPlayMode::Once:
            PlayEffect(forward);
            return;
        case EffectPlayMode::Loop:
            StartRoutine(EffectPasses::Loop(*this, forward));
            return;
        case EffectPlayMode::PingPong:
            StartRoutine(EffectPasses::PingPong(*this, forward));
            return;
        case EffectPlayMode::LoopGlobal:
        case EffectPlayMode::PingPongGlobal:
            if (played != nullptr) {
                StartRoutine(C_Global(forward, mode == EffectPlayMode::PingPongGlobal, played->length()));
            }
            return;
    }
    Engine::Log::Warning("Unknown play mode: " + PlayModeName(mode), Engine::Ref<Engine::Object>(this));
}

Engine::RoutineHandle EffectPlayerCore::PlayEffect(bool forward) {
    IScriptableEffect* played = effect();
    return played != nullptr ? PlayEffect(forward, played->length()) : Engine::RoutineHandle();
}

Engine::RoutineHandle EffectPlayerCore::PlayEffect(bool forward, float time) {
    IScriptableEffect* played = effect();
    if (playingFlag()) StopEffect();
    if (played == nullptr) return {};
    if (time <= 0.0f) {
        ScriptableEffectUtils::SetNormalizedTime(*played, forward, 1.0f);
        return {};
    }
    return StartRoutine(C_Play(forward, time));
}

void EffectPlayerCore::StopEffect() {
    StopAllRoutines();
    playingFlag() = false;
}

void EffectPlayerCore::SetEffectToStart() {
    if (IScriptableEffect* played = effect()) played->set_normalizedTime(0.0f);
}

void EffectPlayerCore::SetEffectToEnd() {
    if (IScriptableEffect* played = effect()) played->set_normalizedTime(1.0f);
}

void EffectPlayerCore::ResetEffect() {
    StopEffect();
    SetEffectToStart();
}

void EffectPlayerCore::RestartEffect() {
    Engine::Ref<EffectPlayerCore> self(this);
    ResetEffect();
    if (self) PlayWithDirection(true);
}

float EffectPlayerCore::GetLoopPeriod(float timer, float length) {
    const float wrapped = timer - std::floor(timer / length) * length;
    return std::clamp(wrapped, 0.0f, length) / length;
}

float EffectPlayerCore::GetPingPongPeriod(float timer, float length) {
    const float period = 2.0f * length;
    const float u = std::clamp(timer - std::floor(timer / period) * period, 0.0f, period);
    return 1.0f - std::fabs(u - length) / length;
}

float EffectPlayerCore::GetGlobalEffectTime(bool pingPong, float length) const {
    const float timer = GetTimer();
    return pingPong ? GetPingPongPeriod(timer, length) : GetLoopPeriod(timer, length);
}

// Setting a time calls into the effect, which may destroy this player: every step checks
// the handle before touching the player again.
Engine::Routine EffectPlayerCore::C_Play(bool forward, float length) {
    Engine::Ref<EffectPlayerCore> self(this);
    playingFlag() = true;
    Pass pass;
    pass.length = length;
    pass.startTimer = GetTimer();
    pass.lastTimer = pass.startTimer;
    IScriptableEffect* played = effect();
    if (played == nullptr) co_return;
    pass.from = ScriptableEffectUtils::GetEffectTime(forward, played->normalizedTime());
    float t = pass.from;
    while (t < 1.0f) {
        const float now = GetTimer();
        t = StepPass(pass, t, now);
        pass.lastTimer = now;
        played = effect();
        if (played == nullptr) co_return;
        ScriptableEffectUtils::SetNormalizedTime(*played, forward, t);
        if (!self) co_return;
        co_yield StepWait();
    }
    played = effect();
    if (played == nullptr) co_return;
    ScriptableEffectUtils::SetNormalizedTime(*played, forward, 1.0f);
    if (!self) co_return;
    playingFlag() = false;
    finished.Invoke();
}

Engine::Routine EffectPlayerCore::C_Global(bool forward, bool pingPong, float length) {
    Engine::Ref<EffectPlayerCore> self(this);
    playingFlag() = true;
    while (true) {
        IScriptableEffect* played = effect();
        if (played == nullptr) co_return;
        const float t = length > 0.0f ? GetGlobalEffectTime(pingPong, length) : 0.0f;
        ScriptableEffectUtils::SetNormalizedTime(*played, forward, t);
        if (!self) co_return;
        co_yield StepWait();
    }
}

}  // namespace Corvel::Effects
