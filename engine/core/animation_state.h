#pragma once

#include <string>

#include "engine/core/animation_clip.h"
#include "engine/core/ref.h"
#include "engine/math/wrap_mode.h"

namespace Engine {

class Animation;

// One clip as an Animation plays it, under its own name. Owned by its Animation; keep a
// pointer only while the Animation lives.
class AnimationState {
public:
    const std::string& name() const { return name_; }
    // The clip; none once the clip asset is destroyed.
    const Ref<AnimationClip>& clip() const { return clip_; }

    // Playing position in seconds; kept until set, rewound by Stop.
    float time() const { return time_; }
    void set_time(float value) { time_ = value; }
    // The clip's length in seconds (0 without a clip).
    float length() const { return clip_ ? clip_->length() : 0.0f; }
    float normalizedTime() const {
        const float l = length();
        return l != 0.0f ? time_ / l : 0.0f;
    }
    void set_normalizedTime(float value) { time_ = value * length(); }
    float speed() const { return speed_; }
    void set_speed(float value) { speed_ = value; }
    float weight() const { return weight_; }
    void set_weight(float value) { weight_ = value; }
    // True while the state plays.
    bool enabled() const { return enabled_; }
    void set_enabled(bool value) { enabled_ = value; }
    // Default takes the Animation's wrap mode.
    WrapMode wrapMode() const { return wrapMode_; }
    void set_wrapMode(WrapMode value) { wrapMode_ = value; }

private:
    friend class Animation;

    AnimationState(std::string name, Ref<AnimationClip> clip) : name_(std::move(name)), clip_(std::move(clip)) {}

    std::string name_;
    Ref<AnimationClip> clip_;
    float time_ = 0.0f;
    float speed_ = 1.0f;
    float weight_ = 0.0f;
    bool enabled_ = false;
    WrapMode wrapMode_ = WrapMode::Default;
    // Weight change per second while a cross-fade runs, and where it stops.
    float fadeSpeed_ = 0.0f;
    float fadeTarget_ = 0.0f;
};

}  // namespace Engine
