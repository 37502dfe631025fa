#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"

namespace Corvel::Brolt {

// The background music: one track at a time on two looping sources. A new track starts on
// the idle source and the two cross-fade over `changeVolumeTime` seconds of real time, so
// fades run on while the game is paused by time scale; muting fades out the same way.
class Music : public Engine::Behaviour {
public:
    // The start and end volumes of both sources for one fade.
    struct ChangeData {
        float prevStart = 0.0f;
        float prevFinish = 0.0f;
        float currentStart = 0.0f;
        float currentFinish = 0.0f;
    };

    static inline float changeVolumeTime = 1.0f;

    static bool mute() { return _mute; }
    // A change starts a fade on the instance (made when there is none).
    static void set_mute(bool value);
    // 0 when muted, else 1.
    static float volume() { return _mute ? 0.0f : 1.0f; }
    // The live instance; a node "Music" carrying one is made when there is none.
    static Music& instance();

    static void ChangeMusic(const Engine::Ref<Engine::AudioClip>& clip) { ChangeMusic(clip, {}, 1.0f); }
    static void ChangeMusic(const Engine::Ref<Engine::AudioClip>& clip, std::string_view musicTag, float volume);

    const Engine::Ref<Engine::AudioSource>& currentAudio() const { return _currentAudio; }
    const Engine::Ref<Engine::AudioSource>& prevAudio() const { return _prevAudio; }
    const std::string& currentTag() const { return _currentTag; }

    // Forgets the mute flag and the instance, for a fresh run (tests).
    static void ResetState();

    static void DescribeType(Engine::Reflect::Module& module);

    Engine::Ref<Engine::AudioSource> _currentAudio;
    Engine::Ref<Engine::AudioSource> _prevAudio;

protected:
    void Awake() override;

private:
    void ChangeCurrentClip(const Engine::Ref<Engine::AudioClip>& clip, std::string_view tag, float volume);
    void UpdateMusicVolume(bool mute);
    Engine::Routine C_DisablePrevAudio(ChangeData data);
    void PrepareSource(Engine::Ref<Engine::AudioSource>& source);

    static inline bool _mute = false;
    static inline Engine::Ref<Music> _instance;

    std::string _currentTag;
    float _volume = 1.0f;
    Engine::RoutineHandle _fade;
};

// Starts a track from its list: in its first frame when `autoStart` is set, or when asked.
class MusicStart : public Engine::Behaviour {
public:
    bool autoStart = false;
    std::vector<Engine::Ref<Engine::AudioClip>> musicList;
    std::string musicTag;
    float volume = 1.0f;

    // A random clip of the list (none for an empty list) to the music.
    void Play();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
};

// Mutes the music for the length of an advertisement and gives the player's own choice
// back afterwards.
class MusicUtils {
public:
    MusicUtils() = delete;

    static void MuteMusic();
    static void UnmuteMusic();

    static void ResetState() {
        _musicMute = false;
        _muted = false;
    }

private:
    static inline bool _musicMute = false;
    static inline bool _muted = false;
};

}  // namespace Corvel::Brolt
