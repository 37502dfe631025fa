#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace Engine {

class AudioClip;
class AudioSource;

// One sound being played: a source's clip, or one of its one-shots. The backend moves
// `time` on and ends the voice (`playing` false) at the clip's end unless it loops; the
// engine side sets everything else each frame.
struct AudioVoice {
    // Given by the audio world when the voice starts, never reused: what a backend keys its
    // device state by (an address may come back for another voice).
    uint64_t id = 0;
    const AudioSource* source = nullptr;
    const AudioClip* clip = nullptr;
    float time = 0.0f;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool oneShot = false;
    bool playing = false;
    bool paused = false;
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    Vector3 position;
};

// The listener's state: pose, the global volume and pause.
struct AudioListenerState {
    bool present = false;
    Vector3 position;
    Quaternion rotation;
    float volume = 1.0f;
    bool paused = false;
};

// The sound service. Each frame it is handed every voice and the listener, with the
// unscaled time passed, plays them and advances their positions. The recording backend
// plays nothing; a device's backend mixes them.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Update(std::span<AudioVoice* const> voices, const AudioListenerState& listener,
                        float unscaledDeltaTime) = 0;
    // Clips destroyed since the last update (instance ids), handed over just before it: no
    // voice handed over from now on plays them, and their device copies can go.
    virtual void ReleaseClips(std::span<const int32_t> clipIds) { (void)clipIds; }
};

// Advances positions by unscaled time × |pitch| (nothing while paused), wraps looping
// voices and ends the others at the clip's length; keeps the last frame's voices.
class RecordingAudioBackend final : public AudioBackend {
public:
    void Update(std::span<AudioVoice* const> voices, const AudioListenerState& listener,
                float unscaledDeltaTime) override;

    // Copies of the voices after the last update, and the listener handed over.
    const std::vector<AudioVoice>& lastVoices() const { return lastVoices_; }
    const AudioListenerState& lastListener() const { return lastListener_; }

    // One voice's step of the rule above; what a device backend falls back on for voices it
    // cannot play.
    static void Advance(AudioVoice& voice, const AudioListenerState& listener, float unscaledDeltaTime);

private:
    std::vector<AudioVoice> lastVoices_;
    AudioListenerState lastListener_;
};

}  // namespace Engine
