#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/animation_clip.h"
#include "engine/core/animation_state.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine {

// The clip-playing animation component, as a stand-in that records what it is told:
// named states over clips, Play and Stop by name, and Sample, which applies the pose of
// the playing states at their current times. No renderer is driven yet: a sample is
// written to `lastSample()` (and counted), which is the pose the node keeps. Each frame
// advances the playing states by game time × their speed, applies their wrap mode
// (Once and Default end and rewind the state at its length, Loop wraps, PingPong and
// ClampForever keep playing) and moves the weights of a running cross-fade.
class Animation : public Behaviour {
public:
    // What one playing state contributed to a sample.
    struct SampledState {
        std::string state;
        float time = 0.0f;
        float normalizedTime = 0.0f;
        float weight = 0.0f;
    };

    // The default clip, played by Play().
    const Ref<AnimationClip>& clip() const { return clip_; }
    void set_clip(const Ref<AnimationClip>& value);

    // Adds a state named `newName` for the clip, replacing a state of that name.
    void AddClip(AnimationClip& clip, std::string newName);
    void RemoveClip(std::string_view name);
    int32_t GetClipCount() const { return stateCount(); }

    // The state of that name; null when there is none.
    AnimationState* GetState(std::string_view name) const;
    AnimationState* operator[](std::string_view name) const { return GetState(name); }
    // The states in the order they were added.
    int32_t stateCount() const { return static_cast<int32_t>(states_.size()); }
    AnimationState& GetStateAt(int32_t index) const;

    // Plays the default clip; false without one.
    bool Play();
    // Plays the named state from its current time and stops the others; false (and
    // nothing changes) when there is no such state.
    bool Play(std::string_view name);
    // Fades the named state in to weight 1 and every other playing state out to 0 over
    // `fadeLength` seconds; a faded-out state stops and rewinds. False for no such state.
    bool CrossFade(std::string_view name, float fadeLength = 0.3f);
    // Advances the states by `deltaTime` seconds, as a frame does.
    void Advance(float deltaTime);
    // The wrap mode of states that have none of their own.
    WrapMode wrapMode() const { return wrapMode_; }
    void set_wrapMode(WrapMode value) { wrapMode_ = value; }

    // Stops every state and rewinds it.
    void Stop();
    // Stops the named state and rewinds it.
    void Stop(std::string_view name);
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;

    // Applies the pose of the playing states now.
    void Sample();
    const std::vector<SampledState>& lastSample() const { return lastSample_; }
    int32_t sampleCount() const { return sampleCount_; }

protected:
    void Update() override;

private:
    std::vector<std::unique_ptr<AnimationState>> states_;
    WrapMode wrapMode_ = WrapMode::Default;
    Ref<AnimationClip> clip_;
    std::vector<SampledState> lastSample_;
    int32_t sampleCount_ = 0;
};

}  // namespace Engine
