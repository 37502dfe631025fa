#pragma once

#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace Engine {

class AudioWorld;

// Plays a clip at its node. Playback runs on unscaled time, so it goes on while the game
// is paused by time scale. A source plays while enabled on an active node: disabling
// stops it, enabling with `playOnAwake` starts its clip again.
class AudioSource final : public Behaviour {
public:
    ~AudioSource() override;

    const Ref<AudioClip>& clip() const { return clip_; }
    void set_clip(const Ref<AudioClip>& value) { clip_ = value; }
    bool loop() const { return loop_; }
    void set_loop(bool value) { loop_ = value; }
    bool playOnAwake() const { return playOnAwake_; }
    void set_playOnAwake(bool value) { playOnAwake_ = value; }
    // 0 to 1 (clamped).
    float volume() const { return volume_; }
    void set_volume(float value);
    float pitch() const { return pitch_; }
    void set_pitch(float value) { pitch_ = value; }
    bool mute() const { return mute_; }
    void set_mute(bool value) { mute_ = value; }
    // 0 is flat 2D sound, 1 fully positional.
    float spatialBlend() const { return spatialBlend_; }
    void set_spatialBlend(float value);
    float minDistance() const { return minDistance_; }
    void set_minDistance(float value) { minDistance_ = value; }
    float maxDistance() const { return maxDistance_; }
    void set_maxDistance(float value) { maxDistance_ = value; }

    // The clip or a one-shot is playing (a paused source is not).
    bool isPlaying() const;
    // Position in the clip, seconds.
    float time() const { return voice_.time; }
    void set_time(float value);

    // Plays the clip from its start; nothing without a clip.
    void Play();
    void Pause();
    void UnPause();
    // Stops the clip and every one-shot, and rewinds.
    void Stop();
    // Plays `clip` once beside the source's own clip, at volume × `volumeScale`.
    void PlayOneShot(const Ref<AudioClip>& clip, float volumeScale = 1.0f);
    int32_t oneShotCount() const { return static_cast<int32_t>(oneShots_.size()); }

    // A new node "One shot audio" at `position` with a fully positional source playing
    // `clip` once; the node is destroyed when the clip has played out (in unscaled time).
    static void PlayClipAtPoint(const Ref<AudioClip>& clip, const Vector3& position, float volume = 1.0f);

    static void DescribeType(Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioWorld;

    // Hands the current settings to the voices and collects them for the backend.
    void Gather(std::vector<AudioVoice*>& voices);
    // Drops ended one-shots; true when the node should go (a play-at-point source done).
    bool AfterUpdate();

    Ref<AudioClip> clip_;
    bool loop_ = false;
    bool playOnAwake_ = true;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool mute_ = false;
    float spatialBlend_ = 0.0f;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;

    struct OneShot {
        AudioVoice voice;
        Ref<AudioClip> clip;  // the voice's clip, so a destroyed clip ends it
        float volumeScale = 1.0f;
    };

    AudioVoice voice_;
    std::vector<OneShot> oneShots_;
    bool destroyWhenDone_ = false;
    AudioWorld* world_ = nullptr;
};

// Hears the sources. One is expected; a second one enabled logs a warning, and the
// first enabled one is used.
class AudioListener final : public Behaviour {
public:
    ~AudioListener() override;

    // The global volume (0 to 1) and pause of everything heard.
    static float volume();
    static void set_volume(float value);
    static bool pause();
    static void set_pause(bool value);

    static void DescribeType(Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    AudioWorld* world_ = nullptr;
};

}  // namespace Engine
