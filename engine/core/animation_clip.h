#pragma once

#include <string>

#include "engine/core/object.h"

namespace Engine {

// A clip asset: a named piece of animation of a given length. The stand-in carries only
// what the game reads and sets (name, length, frame rate); it holds no curves.
class AnimationClip final : public Object {
public:
    AnimationClip(std::string name, float length);

    // A clip owned by the current player until destroyed.
    static AnimationClip& Create(std::string name, float length);

    // Seconds.
    float length() const { return length_; }
    void set_length(float value) { length_ = value; }
    float frameRate() const { return frameRate_; }
    void set_frameRate(float value) { frameRate_ = value; }

private:
    float length_;
    float frameRate_ = 60.0f;
};

}  // namespace Engine
