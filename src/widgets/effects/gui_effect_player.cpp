/*
 * Supplies the wait and the pass position that the shared player core asks for, and finds the
 * effect it drives.
 */
#include "widgets/effects/gui_effect_player.h"

#include <algorithm>

#include "core/jobs/update_mode_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void GUIEffectPlayer::FindEffect() {
    // Set even when no effect is found, so a node without one is not searched again at every pose.
    initialized = true;
    effect_ = sceneNode().GetComponent<Effects::GUIEffectBase>();
}

Engine::Yield GUIEffectPlayer::StepWait() const { return UpdateModeUtils::SkipFrame(updateMode); }

float GUIEffectPlayer::StepPass(const Pass& pass, float /*time*/, float now) const {
    // A pass from 0.25 with length 2 that started at 10 stands at 0.75 when the clock reads 11.
    return std::clamp((now - pass.startTimer) / pass.length + pass.from, 0.0f, 1.0f);
}

void GUIEffectPlayer::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectPlayer;
    auto type = Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIEffectPlayer");
    type.Base<Engine::Behaviour>()
        .Event("finished", &T::finished)
        .Field("playMode", &T::playMode)
        .Field("updateMode", &T::updateMode)
        .Field("useRealtime", &T::useRealtime)
        .Field("useTimeScale", &T::useTimeScale);
    DescribePlayMethods(type);
    DescribePlayModes<PlayMode>(module, "Corvel.Brolt.GUIEffectPlayer+PlayMode");
}

}  // namespace Corvel::Brolt
