/*
 * Lists the states of an animation and poses the animation at a fraction of one clip. The clip
 * overload only finds the state by the clip's name and hands it to the state overload, which does
 * the work.
 */
#include "utility/scene/animation_utils.h"

#include <string>

namespace Corvel::Utils {

using Engine::Animation;
using Engine::AnimationState;

Engine::Enumerable<AnimationState*> AnimationUtils::GetStates(Animation& animation) {
    return Engine::Enumerable<AnimationState*>::FromGenerator(&WalkStates, Engine::Ref<Animation>(&animation));
}

// The handle comes by value so that the coroutine's frame keeps its own copy while suspended.
Engine::Generator<AnimationState*> AnimationUtils::WalkStates(Engine::Ref<Animation> animation) {
    for (int32_t i = 0; animation && i < animation->stateCount(); ++i) {
        co_yield &animation->GetStateAt(i);
    }
}

void AnimationUtils::SetClipProgress(Animation& animation, const Engine::AnimationClip& clip, float time) {
    if (AnimationState* state = animation.GetState(clip.name())) {
        SetClipProgress(animation, *state, time);
    }
}

void AnimationUtils::SetClipProgress(Animation& animation, AnimationState& state, float time) {
    const Engine::AnimationClip* clip = state.clip().get();
    if (clip == nullptr) {
        return;
    }
    // Play, Sample and Stop address the state by the clip's name, as the engine does.
    const std::string name = clip->name();
    // No clamping here: `time` 0.25 on a clip of length 2 gives 0.5.
    state.set_time(clip->length() * time);
    animation.Play(name);
    animation.Sample();
    animation.Stop(name);
}

}  // namespace Corvel::Utils
