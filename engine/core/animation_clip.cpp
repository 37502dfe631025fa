/*
 * Creates clip assets and hands their ownership to the current player.
 */
#include "engine/core/animation_clip.h"

#include <memory>
#include <utility>

#include "engine/core/player_context.h"

namespace Engine {

AnimationClip::AnimationClip(std::string name, float length) : Object(std::move(name)), length_(length) {}

AnimationClip& AnimationClip::Create(std::string name, float length) {
    auto clip = std::make_unique<AnimationClip>(std::move(name), length);
    // Taken before the move, which leaves `clip` null; the object itself keeps its address.
    AnimationClip& result = *clip;
    PlayerContext::Require().Own(std::move(clip));
    return result;
}

}  // namespace Engine
