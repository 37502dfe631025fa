#pragma once

#include <cstdint>

#include "core/jobs/update_mode.h"
#include "core/jobs/update_mode_utils.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "forms/effects/effect_player_core.h"
#include "forms/effects/gui_effect_base.h"

namespace Corvel::Brolt {

// The game's player of the effect on its node, with the framework player's modes. Its
// passes follow the elapsed clock: a long frame moves the effect by the whole time
// elapsed, and a pass that starts part-way takes only the rest of its time.
class GUIEffectPlayer : public Effects::EffectPlayerCore<GUIEffectPlayer> {
public:
    // The framework player's values and names.
    enum class PlayMode : int32_t { Once = 1, Loop = 2, PingPong = 3, LoopGlobal = 4, PingPongGlobal = 5 };

    PlayMode playMode = PlayMode::Once;
    UpdateMode updateMode = UpdateMode::Frame;
    bool useRealtime = false;
    bool useTimeScale = false;
    bool initialized = false;
    bool playing = false;

    // The real clock since start-up with `useRealtime`, else the update mode's clock,
    // scaled only with `useTimeScale`.
    float GetTimer() const {
        return useRealtime ? Engine::Time::realtimeSinceStartup()
                           : UpdateModeUtils::GetTimer(updateMode, !useTimeScale);
    }
    // Looked up on first use; null when the node has none or it is gone.
    Effects::GUIEffectBase* effect() {
        if (!initialized) FindEffect();
        return effect_.get();
    }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    // The core's hooks.
    friend class Effects::EffectPlayerCore<GUIEffectPlayer>;
    Effects::EffectPlayMode currentMode() const { return static_cast<Effects::EffectPlayMode>(playMode); }
    bool& playingFlag() { return playing; }
    Engine::Yield StepWait() const;
    bool StepsEveryFrame() const { return updateMode == UpdateMode::Frame; }
    // By the clock's time since the pass started.
    float StepPass(const Pass& pass, float time, float now) const;
    // Out of line: the lookup runs once, every pose asks.
    void FindEffect();

    Engine::Ref<Effects::GUIEffectBase> effect_;
};

}  // namespace Corvel::Brolt
