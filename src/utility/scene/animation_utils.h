#pragma once

#include "engine/core/animation.h"
#include "engine/core/animation_clip.h"
#include "engine/core/animation_state.h"
#include "engine/lang/enumerable.h"

namespace Corvel::Utils {

// Posing an animation at a point of one of its clips.
class AnimationUtils {
public:
    AnimationUtils() = delete;

    // The animation's states, lazily, in its order; the walk ends if the animation goes.
    static Engine::Enumerable<Engine::AnimationState*> GetStates(Engine::Animation& animation);

    // SetClipProgress with the animation's state named after `clip`; nothing happens when
    // the animation has no such state.
    static void SetClipProgress(Engine::Animation& animation, const Engine::AnimationClip& clip, float time);
    // Shows the pose at the fraction `time` (0 to 1) of the state's clip: sets the state's
    // time, plays the clip, samples the pose and stops the clip again. The node keeps the
    // sampled pose. A state whose clip is gone does nothing.
    static void SetClipProgress(Engine::Animation& animation, Engine::AnimationState& state, float time);

private:
    static Engine::Generator<Engine::AnimationState*> WalkStates(Engine::Ref<Engine::Animation> animation);
};

}  // namespace Corvel::Utils
