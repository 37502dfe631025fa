/*
 * Plays background music by cross-fading two looping sources that swap roles: _currentAudio is the
 * track coming in, _prevAudio the one going out. Static calls reach the live instance, which sets
 * the start and end volumes and hands them to a coroutine that moves both sources over real time.
 * A mute change uses the same fade without a swap. MusicStart picks a clip and requests it, and
 * MusicUtils saves and restores the mute flag around a temporary silence.
 */
#include "app/audio/music.h"

#include <algorithm>

#include "core/extra/game_extra_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "utility/collections/list_reading.h"

namespace Corvel::Brolt {

void Music::set_mute(bool value) {
    // A repeated value must not restart the fade or create an instance. The flag is stored before
    // the update because UpdateMusicVolume reads it back through volume().
    if (value == _mute) return;
    _mute = value;
    instance().UpdateMusicVolume(value);
}

Music& Music::instance() {
    if (Music* live = _instance.get()) return *live;
    // Its Awake registers it as the instance.
    Music& made = Engine::SceneNode::Create("Music").AddComponent<Music>();
    return made;
}

void Music::ChangeMusic(const Engine::Ref<Engine::AudioClip>& clip, std::string_view musicTag, float volume) {
    instance().ChangeCurrentClip(clip, musicTag, volume);
}

void Music::ResetState() {
    _mute = false;
    _instance = {};
}

void Music::Awake() {
    if (!GameExtraUtils::CheckGlobalInstance(this, _instance)) return;
    PrepareSource(_currentAudio);
    PrepareSource(_prevAudio);
}

void Music::PrepareSource(Engine::Ref<Engine::AudioSource>& source) {
    if (source.get() == nullptr) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Audio");
        source = Engine::Ref<Engine::AudioSource>(&node.AddComponent<Engine::AudioSource>());
    }
    source->set_loop(true);
    source->set_playOnAwake(false);
    source->transform().SetParent(&transform(), false);
    source->set_volume(0.0f);
}

void Music::ChangeCurrentClip(const Engine::Ref<Engine::AudioClip>& clip, std::string_view tag, float volume) {
    if (_currentAudio.get() == nullptr || _prevAudio.get() == nullptr) return;
    if (_currentAudio->clip().get() == clip.get()) return;
    // While a non-empty tag is current, another clip under the same tag does not replace the
    // running track. An empty tag matches nothing, so untagged requests are told apart by clip
    // alone.
    if (!_currentTag.empty() && _currentTag == tag) return;
    _currentTag = std::string(tag);
    _volume = volume;
    // The outgoing track keeps its volume as the start of its fade-out. The other source takes the
    // new clip, even if it was still fading out.
    std::swap(_currentAudio, _prevAudio);
    _currentAudio->set_clip(clip);
    if (clip.get() != nullptr) _currentAudio->Play();
    UpdateMusicVolume(_mute);
}

void Music::UpdateMusicVolume(bool mute) {
    if (_currentAudio.get() == nullptr || _prevAudio.get() == nullptr) return;
    ChangeData data;
    data.prevStart = _prevAudio->volume();
    data.prevFinish = 0.0f;
    if (mute) {
        data.currentStart = _currentAudio->volume();
        data.currentFinish = 0.0f;
    } else {
        data.currentStart = 0.0f;
        // With _volume at 0.4 and no mute this is min(0.4, 1) = 0.4; a requested 1.5 is held at 1.
        data.currentFinish = std::min(_volume, volume());
    }
    // The old fade has to end first, or two coroutines would write the same volumes. The data goes
    // by value, so the coroutine keeps its own copy after this call returns.
    StopRoutine(_fade);
    _fade = StartRoutine(C_DisablePrevAudio(data));
}

Engine::Routine Music::C_DisablePrevAudio(ChangeData data) {
    const float start = Engine::Time::realtimeSinceStartup();
    const float end = start + changeVolumeTime;
    while (Engine::Time::realtimeSinceStartup() < end) {
        const float now = Engine::Time::realtimeSinceStartup();
        // With a start of 10 s, a length of 1 s and now at 10.25 s, t is 0.25, so an outgoing
        // volume of 0.8 stands at 0.6.
        const float t = end == start ? 0.0f : std::clamp((now - start) / (end - start), 0.0f, 1.0f);
        if (_prevAudio.get() != nullptr)
            _prevAudio->set_volume(data.prevStart + t * (data.prevFinish - data.prevStart));
        if (_currentAudio.get() != nullptr) {
            _currentAudio->set_volume(data.currentStart + t * (data.currentFinish - data.currentStart));
        }
        co_yield nullptr;
    }
    // The loop can end before t reaches 1, so the exact end volumes are set here. A
    // changeVolumeTime of 0 skips the loop and jumps straight to them.
    if (_prevAudio.get() != nullptr) {
        _prevAudio->set_volume(data.prevFinish);
        if (_prevAudio->isPlaying()) _prevAudio->Stop();
    }
    // A muted current source plays on at volume 0.
    if (_currentAudio.get() != nullptr) _currentAudio->set_volume(data.currentFinish);
}

void MusicStart::Start() {
    if (autoStart) Play();
}

void MusicStart::Play() {
    Engine::Ref<Engine::AudioClip> clip = Utils::ListReading::RandomItem(musicList);
    Music::ChangeMusic(clip, musicTag, volume);
}

void MusicUtils::MuteMusic() {
    // A second call must not save again: it would store the temporary true as the player's choice,
    // and UnmuteMusic would then leave the music muted.
    if (_muted) return;
    _musicMute = Music::mute();
    Music::set_mute(true);
    _muted = true;
    Engine::Log::Info(Engine::Format("Mute music from {0}", _musicMute));
}

void MusicUtils::UnmuteMusic() {
    if (!_muted) return;
    Music::set_mute(_musicMute);
    _muted = false;
    Engine::Log::Info(Engine::Format("Unmute music to {0}", _musicMute));
}

void Music::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<Music>(module, "Corvel.Brolt.Music")
        .Base<Engine::Behaviour>()
        .Field("_currentAudio", &Music::_currentAudio, Reflect::Private | Reflect::Stored)
        .Field("_prevAudio", &Music::_prevAudio, Reflect::Private | Reflect::Stored)
        .Property("mute", &Music::mute, &Music::set_mute)
        .Property("volume", &Music::volume);
}

void MusicStart::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<MusicStart>(module, "Corvel.Brolt.MusicStart")
        .Base<Engine::Behaviour>()
        .Field("autoStart", &MusicStart::autoStart)
        .Field("musicList", &MusicStart::musicList)
        .Field("musicTag", &MusicStart::musicTag)
        .Field("volume", &MusicStart::volume)
        .Method("Play", &MusicStart::Play);
}

}  // namespace Corvel::Brolt
