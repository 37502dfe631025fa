/*
 * Plays named states over clips by moving their time and weight. Play and CrossFade choose which
 * states are enabled and set weights or fade targets; Advance then steps the enabled ones through
 * time, wrap mode and fade, in that order. Sample copies the result out and changes no state.
 * States sit behind unique_ptrs, so a pointer to one survives growth of the vector, but not its
 * replacement or removal.
 */
#include "engine/core/animation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/time.h"
#include "engine/lang/errors.h"

namespace Engine {

void Animation::set_clip(const Ref<AnimationClip>& value) {
    clip_ = value;
    // A state already held under the clip's name is kept, with its own clip and progress.
    if (clip_ && GetState(clip_->name()) == nullptr) {
        AddClip(*clip_, clip_->name());
    }
}

void Animation::AddClip(AnimationClip& clip, std::string newName) {
    auto state = std::unique_ptr<AnimationState>(new AnimationState(newName, Ref<AnimationClip>(&clip)));
    for (auto& existing : states_) {
        // Replacing in place keeps the index for GetStateAt; the new state starts stopped, at time
        // 0 and weight 0.
        if (existing->name() == newName) {
            existing = std::move(state);
            return;
        }
    }
    states_.push_back(std::move(state));
}

// Leaves clip_ alone, so Play() returns false once the default clip's state is gone.
void Animation::RemoveClip(std::string_view name) {
    std::erase_if(states_, [&](const auto& state) { return state->name() == name; });
}

AnimationState* Animation::GetState(std::string_view name) const {
    for (const auto& state : states_) {
        if (state->name() == name) {
            return state.get();
        }
    }
    return nullptr;
}

AnimationState& Animation::GetStateAt(int32_t index) const {
    if (index < 0 || index >= stateCount()) {
        throw ArgumentOutOfRangeException("index");
    }
    return *states_[static_cast<size_t>(index)];
}

bool Animation::Play() { return clip_ ? Play(clip_->name()) : false; }

bool Animation::Play(std::string_view name) {
    AnimationState* target = GetState(name);
    if (target == nullptr) {
        return false;
    }
    // The target keeps its time, so playing a running state again does not restart it.
    for (const auto& state : states_) {
        if (state.get() != target && state->enabled_) {
            state->enabled_ = false;
            state->weight_ = 0.0f;
            state->time_ = 0.0f;
        }
    }
    target->enabled_ = true;
    target->weight_ = 1.0f;
    // Cancels a running fade, which would otherwise go on moving the weight.
    target->fadeSpeed_ = 0.0f;
    return true;
}

bool Animation::CrossFade(std::string_view name, float fadeLength) {
    AnimationState* target = GetState(name);
    if (target == nullptr) {
        return false;
    }
    // Switches at once; the division below needs a length above 0.
    if (fadeLength <= 0.0f) {
        return Play(name);
    }
    // Weight per second: a fadeLength of 0.5 gives 2, so a state at weight 1 takes 0.5 s to reach
    // 0, one at 0.5 only 0.25 s.
    const float speed = 1.0f / fadeLength;
    for (const auto& state : states_) {
        if (state.get() != target && state->enabled_) {
            state->fadeTarget_ = 0.0f;
            state->fadeSpeed_ = speed;
        }
    }
    target->enabled_ = true;
    target->fadeTarget_ = 1.0f;
    target->fadeSpeed_ = speed;
    return true;
}

void Animation::Update() { Advance(Time::deltaTime()); }

void Animation::Advance(float deltaTime) {
    for (const auto& state : states_) {
        AnimationState& s = *state;
        if (!s.enabled_) {
            continue;
        }
        s.time_ += deltaTime * s.speed_;
        const WrapMode mode = s.wrapMode_ != WrapMode::Default ? s.wrapMode_ : wrapMode_;
        const float length = s.length();
        // With length 2, a time of 2.2 wraps to 0.2. fmod keeps the sign, so in backward play -0.2
        // becomes 1.8.
        if (mode == WrapMode::Loop && length > 0.0f) {
            s.time_ = std::fmod(s.time_, length);
            if (s.time_ < 0.0f) s.time_ += length;
        } else if ((mode == WrapMode::Default || mode == WrapMode::Once) && (s.time_ >= length || s.time_ < 0.0f)) {
            // Backward play ends below 0. With length 0 the state ends on its first step.
            s.enabled_ = false;
            s.weight_ = 0.0f;
            s.time_ = 0.0f;
            s.fadeSpeed_ = 0.0f;
            continue;
        }
        if (s.fadeSpeed_ > 0.0f) {
            const float step = s.fadeSpeed_ * deltaTime;
            // min and max land exactly on the target, which the equality test below relies on.
            s.weight_ = s.weight_ < s.fadeTarget_ ? std::min(s.weight_ + step, s.fadeTarget_)
                                                  : std::max(s.weight_ - step, s.fadeTarget_);
            if (s.weight_ == s.fadeTarget_) {
                s.fadeSpeed_ = 0.0f;
                if (s.fadeTarget_ == 0.0f) {
                    s.enabled_ = false;
                    s.time_ = 0.0f;
                }
            }
        }
    }
}

void Animation::Stop() {
    for (const auto& state : states_) {
        state->enabled_ = false;
        state->weight_ = 0.0f;
        state->time_ = 0.0f;
    }
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* state = GetState(name)) {
        state->enabled_ = false;
        state->weight_ = 0.0f;
        state->time_ = 0.0f;
    }
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& state) { return state->enabled_; });
}

bool Animation::IsPlaying(std::string_view name) const {
    const AnimationState* state = GetState(name);
    return state != nullptr && state->enabled_;
}

void Animation::Sample() {
    // With nothing playing the sample is empty, but still counted.
    lastSample_.clear();
    for (const auto& state : states_) {
        if (state->enabled_) {
            lastSample_.push_back({state->name(), state->time(), state->normalizedTime(), state->weight()});
        }
    }
    ++sampleCount_;
}

}  // namespace Engine
