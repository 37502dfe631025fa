#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace Engine {

// A sound: its length, rate and channels, and its samples when it was decoded from a
// file (floats in [-1, 1], channels interleaved). A clip described by data alone has a
// length and no samples.
class AudioClip : public Object {
public:
    AudioClip() = default;
    ~AudioClip() override;

    // A silent clip of `lengthSamples` frames, owned by the current player until destroyed.
    static AudioClip& Create(std::string name, int32_t lengthSamples, int32_t channels, int32_t frequency);

    // Seconds.
    float length() const { return length_; }
    // Sample frames per second.
    int32_t frequency() const { return frequency_; }
    int32_t channels() const { return channels_; }
    // Frames (one sample of every channel).
    int32_t samples() const { return samples_; }
    const std::vector<float>& data() const { return data_; }
    // Raised by every SetData, so a device copy of the samples knows it is stale.
    uint32_t version() const { return version_; }

    // Takes decoded samples; sets samples and length.
    void SetData(std::vector<float> interleaved, int32_t channels, int32_t frequency);

    static void DescribeType(Reflect::Module& module);

protected:
    void DestroyNow() override;

private:
    // Tells the current player's audio world, once, that the clip is gone.
    void NoteGone();

    uint32_t version_ = 0;
    bool gone_ = false;
    float length_ = 0.0f;
    int32_t frequency_ = 44100;
    int32_t channels_ = 1;
    int32_t samples_ = 0;
    std::vector<float> data_;
};

}  // namespace Engine
