#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace Engine {

class AudioListener;
class AudioSource;
class PlayerContext;

// One player's audio: the enabled sources and listeners, the global volume and pause,
// and the backend. Its hook, in the frame's render phase, hands the voices to the backend
// with the frame's unscaled time, then removes ended one-shots and the nodes of finished
// play-at-point sources.
class AudioWorld {
public:
    explicit AudioWorld(PlayerContext& context);
    ~AudioWorld();
    AudioWorld(const AudioWorld&) = delete;
    AudioWorld& operator=(const AudioWorld&) = delete;

    static AudioWorld& Current();

    AudioBackend& backend() { return *backend_; }
    void set_backend(std::unique_ptr<AudioBackend> backend);
    RecordingAudioBackend* recording() { return recording_; }

    float volume() const { return volume_; }
    void set_volume(float value);
    bool paused() const { return paused_; }
    void set_paused(bool value) { paused_ = value; }

    const std::vector<AudioSource*>& sources() const { return sources_; }
    // The listener in use: the first enabled one; null when none.
    AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

    void Update(float unscaledDeltaTime);

    // A new voice id: counts up from 1, never reused.
    uint64_t NewVoiceId() { return ++lastVoiceId_; }
    // A clip is gone; its id goes to the backend with the next update.
    void ClipDestroyed(int32_t clipId) { destroyedClips_.push_back(clipId); }

    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    void Add(AudioListener& listener);
    void Remove(AudioListener& listener);

private:
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    std::vector<AudioVoice*> voices_;
    std::vector<int32_t> destroyedClips_;
    uint64_t lastVoiceId_ = 0;
    float volume_ = 1.0f;
    bool paused_ = false;
    std::unique_ptr<AudioBackend> backend_;
    RecordingAudioBackend* recording_ = nullptr;
};

}  // namespace Engine
