#pragma once

#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "forms/effects/effect_player_core.h"
#include "forms/effects/gui_effect_base.h"

namespace Corvel::Effects {

// Plays the effect on its node: once, looping, back and forth, or locked to the clock so
// that every player of one length shows the same phase. A slow frame advances a pass by
// at most one step of `_maxFpsDrop` frames per second, so a hitch slows the effect down
// rather than skipping it.
class GUIEffectPlayer : public EffectPlayerCore<GUIEffectPlayer> {
public:
    using PlayMode = EffectPlayMode;

    PlayMode _playMode = PlayMode::Once;
    EffectPlayerUpdateMode _updateMode = EffectPlayerUpdateMode::EveryFrame;
    // 0 or less: no cap.
    float _maxFpsDrop = 30.0f;
    bool _useRealtime = false;
    bool _useTimeScale = false;
    bool _initialized = false;
    bool _playing = false;

    PlayMode playMode() const { return _playMode; }

    // The real clock since start-up with `_useRealtime`, else the update mode's clock,
    // scaled only with `_useTimeScale`.
    float GetTimer() const {
        return _useRealtime ? Engine::Time::realtimeSinceStartup()
                            : EffectPlayerUtils::GetTimer(_updateMode, !_useTimeScale);
    }

    // Looked up on first use.
    IScriptableEffect* effect() {
        if (!_initialized) FindEffect();
        return effectComponent_ ? effect_ : nullptr;
    }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    // The core's hooks.
    friend class EffectPlayerCore<GUIEffectPlayer>;
    EffectPlayMode currentMode() const { return _playMode; }
    bool& playingFlag() { return _playing; }
    Engine::Yield StepWait() const { return EffectPlayerUtils::SkipFrame(_updateMode); }
    bool StepsEveryFrame() const { return _updateMode == EffectPlayerUpdateMode::EveryFrame; }
    // From the last step, by the clock's advance capped at one step of `_maxFpsDrop`.
    float StepPass(const Pass& pass, float time, float now) const;
    // Out of line: the lookup runs once, every pose asks.
    void FindEffect();

    Engine::Ref<Engine::Component> effectComponent_;
    IScriptableEffect* effect_ = nullptr;
};

}  // namespace Corvel::Effects
