#include "forms/effects/gui_effect_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"
#include "forms/effects/effect_player_core.h"

namespace Corvel {

namespace {

using Corvel::Effects::IScriptableEffect;
using Corvel::Effects::ScriptableEffectUtils;

std::string WrapModeName(Engine::WrapMode mode) {
    switch (mode) {
        case Engine::WrapMode::Default:
            return "Default";
        case Engine::WrapMode::Once:
            return "Once";
        case Engine::WrapMode::Loop:
            return "Loop";
        case Engine::WrapMode::PingPong:
            return "PingPong";
        case Engine::WrapMode::ClampForever:
            return "ClampForever";
    }
    return std::to_string(static_cast<int32_t>(mode));
}

}  // namespace

namespace Forms::Effects {

void GUIEffectManager::FindEffect() {
    _isInited = true;
    effect_ = Engine::Behaviour::sceneNode().GetComponent<IScriptableEffect>();
    effectComponent_ = dynamic_cast<Engine::Component*>(effect_);
    Init();
}

float GUIEffectManager::timer() const { return _useTimeScale ? Engine::Time::time() : Engine::Time::unscaledTime(); }

Engine::RoutineHandle GUIEffectManager::PlayEffect(bool forward) {
    IScriptableEffect* played = effect();
    return played != nullptr ? PlayEffect(forward, played->length()) : Engine::RoutineHandle();
}

Engine::RoutineHandle GUIEffectManager::PlayEffect(bool forward, float time) {
    StopEffect();
    if (time > 0.0f) return StartRoutine(C_Play(forward, time));
    if (IScriptableEffect* played = effect()) ScriptableEffectUtils::SetNormalizedTime(*played, forward, 1.0f);
    return {};
}

void GUIEffectManager::StopEffect() {
    if (!_playing) return;
    StopAllRoutines();
    _playing = false;
}

// Setting a time calls into the effect, which may destroy this component: the handle is
// checked after every such call.
Engine::Routine GUIEffectManager::C_Play(bool forward, float time) {
    Engine::Ref<GUIEffectManager> self(this);
    _playing = true;
    IScriptableEffect* played = effect();
    if (played == nullptr) {
        _playing = false;
        co_return;
    }
    const float start = ScriptableEffectUtils::GetEffectTime(forward, played->normalizedTime());
    float p = start;
    const float t0 = timer();
    while (p < 1.0f) {
        p = std::clamp((timer() - t0) / time + start, 0.0f, 1.0f);
        played = effect();
        if (played == nullptr) co_return;
        ScriptableEffectUtils::SetNormalizedTime(*played, forward, p);
        if (!self) co_return;
        if (animatePhysics) {
            co_yield Engine::WaitForFixedUpdate();
        } else {
            co_yield nullptr;
        }
    }
    played = effect();
    if (played == nullptr) co_return;
    ScriptableEffectUtils::SetNormalizedTime(*played, forward, 1.0f);
    if (!self) co_return;
    _playing = false;
    finished.Invoke();
}

void GUIFormEffect::Init() {
    if (IScriptableEffect* played = effect()) played->set_normalizedTime(0.0f);
}

Engine::RoutineHandle GUIFormEffect::Play(bool enabled, bool immediate, bool forward, float time) {
    // The first touch puts the effect at its hidden end, whether or not this play moves it.
    IScriptableEffect* played = effect();
    StopEffect();
    if (!enabled) return {};
    if (!immediate && time > 0.0f && isActiveAndEnabled()) return PlayEffect(forward, time);
    if (played != nullptr) ScriptableEffectUtils::SetNormalizedTime(*played, forward, 1.0f);
    return {};
}

void GUIEffectManager::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectManager;
    Engine::ComponentClass<T>(module, "Corvel.Forms.Effects.GUIEffectManager")
        .Base<Engine::Behaviour>()
        .Event("finished", &T::finished)
        .Field("animatePhysics", &T::animatePhysics)
        .Field("_useTimeScale", &T::_useTimeScale, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Property("playing", &T::playing)
        .Property("timer", &T::timer)
        .Method("StopEffect", &T::StopEffect);
}

void GUIFormEffect::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIFormEffect;
    constexpr auto kEditor = Engine::Reflect::Private | Engine::Reflect::Stored;
    Engine::ComponentClass<T>(module, "Corvel.Forms.Effects.GUIFormEffect")
        .Base<GUIEffectManager>()
        .Interface<IFormAppearance>()
        .Field("_showEffect", &T::_showEffect, kEditor)
        .Field("_showTime", &T::_showTime, kEditor)
        .Field("_hideEffect", &T::_hideEffect, kEditor)
        .Field("_hideTime", &T::_hideTime, kEditor)
        .Method("ShowImmediate", &T::ShowImmediate)
        .Method("HideImmediate", &T::HideImmediate);
}

}  // namespace Forms::Effects

void GUIAutoPlayEffect::Start() {
    Engine::Ref<GUIAutoPlayEffect> self(this);
    if (playOnStart) PlayWithDirection(true);
    if (self) _started = true;
}

void GUIAutoPlayEffect::OnEnable() {
    if (_started && playOnStart) PlayWithDirection(true);
}

void GUIAutoPlayEffect::PlayWithDirection(bool forward) {
    StopAllRoutines();
    _playing = false;
    switch (wrapMode) {
        case Engine::WrapMode::Default:
        case Engine::WrapMode::Once:
            PlayEffect(forward);
            return;
        case Engine::WrapMode::Loop:
            StartRoutine(Corvel::Effects::EffectPasses::Loop(*this, forward));
            return;
        case Engine::WrapMode::PingPong:
            StartRoutine(Corvel::Effects::EffectPasses::PingPong(*this, forward));
            return;
        case Engine::WrapMode::ClampForever:
            break;
    }
    Engine::Log::Warning("Unknown play mode: " + WrapModeName(wrapMode), Engine::Ref<Engine::Object>(this));
}

void GUIAutoPlayEffect::Stop() {
    StopAllRoutines();
    _playing = false;
}

void GUIAutoPlayEffect::SetStart() {
    if (IScriptableEffect* played = effect()) played->set_normalizedTime(0.0f);
}

void GUIAutoPlayEffect::SetEnd() {
    if (IScriptableEffect* played = effect()) played->set_normalizedTime(1.0f);
}

void GUIAutoPlayEffect::Reset() {
    Stop();
    SetStart();
}

void GUIAutoPlayEffect::Restart() {
    Engine::Ref<GUIAutoPlayEffect> self(this);
    Reset();
    if (self) PlayWithDirection(true);
}

void GUIAutoPlayEffect::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIAutoPlayEffect;
    Engine::ComponentClass<T>(module, "Corvel.GUIAutoPlayEffect")
        .Base<Forms::Effects::GUIEffectManager>()
        .Field("playOnStart", &T::playOnStart)
        .Field("wrapMode", &T::wrapMode)
        .Field("_started", &T::_started, Engine::Reflect::Private)
        .Method("Play", &T::Play)
        .Method("PlayInverse", &T::PlayInverse)
        .Method("PlayWithDirection", &T::PlayWithDirection)
        .Method("Stop", &T::Stop)
        .Method("SetStart", &T::SetStart)
        .Method("SetEnd", &T::SetEnd)
        .Method("Reset", &T::Reset)
        .Method("Restart", &T::Restart);
}

}  // namespace Corvel
