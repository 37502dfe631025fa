#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "engine/math/vector3.h"

namespace Corvel::Brolt {

// The one mute flag of every sound effect.
class Sfx {
public:
    Sfx() = delete;

    static bool mute() { return _mute; }
    // A change raises `changed`.
    static void set_mute(bool value);

    static inline Engine::Event<> changed;

    static void ResetState() { _mute = false; }

private:
    static inline bool _mute = false;
};

// Keeps the audio source on its own node muted while sound effects are.
class SfxMute : public Engine::Behaviour {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();

    Engine::Ref<Engine::AudioSource> _audioSource;
};

// Positional effects over a fixed pool of sources, reused round-robin: at most `_size`
// sources exist, and the same clip starts at most once per `MinDelay` seconds of game time.
class SfxQueue : public Engine::Behaviour {
public:
    static constexpr float MinDelay = 0.1f;

    // The live queue; a node "SfxQueue", kept across scene loads, is made when there is none.
    static SfxQueue& instance();

    // A random clip of the list, when effects are not muted.
    static void PlayClipAtPoint(std::span<const Engine::Ref<Engine::AudioClip>> clips, const Engine::Vector3& point);
    static void PlayClipAtPoint(const Engine::Ref<Engine::AudioClip>& clip, const Engine::Vector3& point);

    void Play(const Engine::Ref<Engine::AudioClip>& clip, const Engine::Vector3& point);
    bool CanPlay(const Engine::Ref<Engine::AudioClip>& clip) const;

    // Oldest start first.
    const std::deque<Engine::Ref<Engine::AudioSource>>& sources() const { return _sources; }

    static void ResetState() { _instance = {}; }

    static void DescribeType(Engine::Reflect::Module& module);

    int32_t _size = 20;

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::AudioSource> NextSource();

    // Game time of each clip's last start, by the clip's instance id.
    std::unordered_map<int32_t, float> _info;
    std::deque<Engine::Ref<Engine::AudioSource>> _sources;
    bool _sizeWarned = false;

    static inline Engine::Ref<SfxQueue> _instance;
};

// One-shot sounds.
class SfxUtils {
public:
    SfxUtils() = delete;

    using Clips = std::span<const Engine::Ref<Engine::AudioClip>>;

    static void PlayRandomClip(Engine::AudioSource* source, Clips clips);
    // A node "One shot audio" at `position` playing the clip once, gone after the clip's
    // length in real time (also while the game is paused by time scale). It does not test
    // the mute itself: its SfxMute silences it while effects are muted.
    static Engine::Ref<Engine::AudioSource> PlayClipAtPoint(const Engine::Ref<Engine::AudioClip>& clip,
                                                            const Engine::Vector3& position, float volume);
    static void PlayClipAtPoint(Clips clips, const Engine::Vector3& point);
    static void PlayClipAtPoint(const Engine::Ref<Engine::AudioClip>& clip, const Engine::Vector3& point);
    static void PlayRandomClip(Clips clips);
    static void Play(const Engine::Ref<Engine::AudioClip>& clip);
};

// Ends a one-shot's node once its clip has played for its length in real time.
class SfxOneShotLifetime : public Engine::Behaviour {
public:
    float destroyAt = 0.0f;  // real time since start-up

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;
};

// Keeps the one audio listener on the main camera's pose, after every frame update.
class SingleAudioListner : public Engine::Behaviour {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    Engine::Ref<Engine::Transform> _transform;
    Engine::Ref<Engine::Transform> _target;
};

}  // namespace Corvel::Brolt
