/*
 * Computes the steps of a play, looks up the effect on the node and registers the component for
 * reflection. StepPass derives the next progress from its arguments and the frame-drop cap alone
 * and stores nothing, so its caller must keep the result.
 */
#include "forms/effects/gui_effect_player.h"

#include <algorithm>
#include <limits>

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"

namespace Corvel::Effects {

void GUIEffectPlayer::FindEffect() {
    // Set whatever the lookup yields, so a node without an effect is searched once and not on
    // every call of effect().
    _initialized = true;
    effect_ = sceneNode().GetComponent<IScriptableEffect>();
    effectComponent_ = dynamic_cast<Engine::Component*>(effect_);
}

float GUIEffectPlayer::StepPass(const Pass& pass, float time, float now) const {
    const float speed = 1.0f / pass.length;
    // The cap is in clock seconds, not progress: at 30 it is 1/30 s, so with a length of 0.5 a
    // hitch of 0.2 s adds 2 × 0.033 = 0.067 instead of 0.4.
    const float cap = _maxFpsDrop > 0.0f ? 1.0f / _maxFpsDrop : std::numeric_limits<float>::infinity();
    return std::clamp(time + speed * std::min(now - pass.lastTimer, cap), 0.0f, 1.0f);
}

void GUIEffectPlayer::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectPlayer;
    constexpr auto kEditor = Engine::Reflect::Private | Engine::Reflect::Stored;
    auto type = Engine::ComponentClass<T>(module, "Corvel.Effects.GUIEffectPlayer");
    type.Base<Engine::Behaviour>()
        .Event("finished", &T::finished)
        .Field("_playMode", &T::_playMode, kEditor)
        .Field("_updateMode", &T::_updateMode, kEditor)
        .Field("_maxFpsDrop", &T::_maxFpsDrop, kEditor)
        .Field("_useRealtime", &T::_useRealtime, kEditor)
        .Field("_useTimeScale", &T::_useTimeScale, kEditor)
        .Property("playMode", &T::playMode);
    DescribePlayMethods(type);
    type.Method("GetTimer", &T::GetTimer)
        .Method("GetGlobalEffectTime", &T::GetGlobalEffectTime)
        .Method("GetPingPongPeriod", &T::GetPingPongPeriod);
    DescribePlayModes<PlayMode>(module, "Corvel.Effects.GUIEffectPlayer+PlayMode");
}

}  // namespace Corvel::Effects
