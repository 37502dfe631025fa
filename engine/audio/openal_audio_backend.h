#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/audio_backend.h"

namespace Engine {

// Plays the voices on a sound device through OpenAL. Every OpenAL call is made inside
// Update and ReleaseClips, on the thread that runs the audio hook (the main thread); the
// library's mixer runs on a thread of its own.
//
// Each voice handed over gets a source, keyed by the voice's id, for as long as it is
// handed over; at most kMaxSources at once, and beyond that the quietest voices advance
// silently as the recording backend would until a source frees. Gain and direction follow
// the engine's rule (OpenAL's distance model is off): gain = volume × ((1 − blend) + blend ×
// g(distance)), g falling linearly from 1 at the minimum distance to 0 at the maximum; the
// direction heard is the source's in the listener's frame, drawn to the front as the blend
// falls. A voice's time is read back from its source every frame.
//
// Clips are uploaded once per data version as 16-bit PCM; clips longer than
// kStreamAboveSeconds are streamed through four buffers of kStreamBufferSeconds each. When the
// device reports it is gone, one warning, and every voice advances as the recording backend's.
class OpenAlAudioBackend final : public AudioBackend {
public:
    static constexpr int32_t kMaxSources = 128;
    static constexpr float kStreamAboveSeconds = 10.0f;
    static constexpr float kStreamBufferSeconds = 0.5f;
    static constexpr int32_t kStreamBuffers = 4;

    // Opens `deviceName` (the default device when empty); null with `error` set when there is
    // no device or it cannot take a context.
    static std::unique_ptr<OpenAlAudioBackend> Open(std::string_view deviceName, std::string& error);
    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    // The device's own name, as it reports it.
    const std::string& deviceName() const;

    void Update(std::span<AudioVoice* const> voices, const AudioListenerState& listener,
                float unscaledDeltaTime) override;
    void ReleaseClips(std::span<const int32_t> clipIds) override;

    // For tests and diagnostics: OpenAL buffers alive and the bytes of samples they hold,
    // sources handed to voices, and voices that went silent for want of a source in the last
    // update.
    int32_t bufferCount() const;
    int64_t bufferBytes() const;
    int32_t sourceCount() const;
    int32_t silentVoiceCount() const;
    // Test hook: the next update sees the device as disconnected.
    void SimulateDeviceLoss();

private:
    struct Impl;
    explicit OpenAlAudioBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
