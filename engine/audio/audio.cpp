/*
 * Implements playback from clip to backend. Enabled sources and listeners enrol in the player's
 * AudioWorld, whose render-phase hook collects pointers to the sources' voices, passes them to the
 * backend and then clears away what has ended. The backend moves the voices on in place, so the
 * sources see the new time and playing state without any copying back. Those pointers lead into
 * the sources' own storage and hold only for a single update, which is why gathering, backend
 * update and clean-up run in that order.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_world.h"
#include "engine/core/frame_time.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace Engine {

// --- clip ---

AudioClip& AudioClip::Create(std::string name, int32_t lengthSamples, int32_t channels, int32_t frequency) {
    // A negative length counts as 0 and a channel count below 1 as 1. 44100 frames in stereo make
    // 88200 zero floats, from which SetData works out 44100 frames again.
    auto made = std::make_unique<AudioClip>();
    made->set_name(std::move(name));
    made->SetData(
        std::vector<float>(static_cast<size_t>(std::max(lengthSamples, 0)) * static_cast<size_t>(std::max(channels, 1)),
                           0.0f),
        channels, frequency);
    AudioClip& result = *made;
    PlayerContext::Require().Own(std::move(made));
    return result;
}

AudioClip::~AudioClip() { NoteGone(); }

void AudioClip::DestroyNow() {
    NoteGone();
    Object::DestroyNow();
}

// Reached from both DestroyNow and the destructor; `gone_` lets just the first call report the id.
// Without a current player there is no audio world to tell, and the report is dropped.
void AudioClip::NoteGone() {
    if (gone_) {
        return;
    }
    gone_ = true;
    if (PlayerContext* context = PlayerContext::Current()) {
        context->audio().ClipDestroyed(GetInstanceID());
    }
}

void AudioClip::SetData(std::vector<float> interleaved, int32_t channels, int32_t frequency) {
    ++version_;
    channels_ = std::max(channels, 1);
    frequency_ = std::max(frequency, 1);
    data_ = std::move(interleaved);
    // Integer division counts whole frames: 7 floats in 2 channels give 3. Clamping the channels
    // and frequency to at least 1 beforehand keeps both divisions away from zero.
    samples_ = static_cast<int32_t>(data_.size() / static_cast<size_t>(channels_));
    length_ = static_cast<float>(static_cast<double>(samples_) / frequency_);
}

// --- recording backend ---

void RecordingAudioBackend::Update(std::span<AudioVoice* const> voices, const AudioListenerState& listener,
                                   float unscaledDeltaTime) {
    lastVoices_.clear();
    for (AudioVoice* voice : voices) {
        Advance(*voice, listener, unscaledDeltaTime);
        // Copied after the step, so a voice that ended in this update is still recorded, with
        // `playing` false.
        lastVoices_.push_back(*voice);
    }
    lastListener_ = listener;
}

void RecordingAudioBackend::Advance(AudioVoice& voice, const AudioListenerState& listener, float unscaledDeltaTime) {
    if (!voice.playing || voice.paused || listener.paused || voice.clip == nullptr) {
        return;
    }
    const float length = voice.clip->length();
    // The absolute value makes a negative pitch run forwards too: at -2, a step of 0.1 s adds 0.2
    // s.
    voice.time += unscaledDeltaTime * std::fabs(voice.pitch);
    if (voice.time >= length) {
        // Keeps the overshoot when wrapping: a 2 s clip that reaches 2.4 s goes on at 0.4 s. A
        // looping clip of length 0 ends instead, because fmod by zero would leave NaN in the time.
        if (voice.loop && length > 0.0f) {
            voice.time = std::fmod(voice.time, length);
        } else {
            voice.playing = false;
            voice.time = 0.0f;
        }
    }
}

// --- world ---

AudioWorld::AudioWorld(PlayerContext& context) {
    // Installs the recording backend, so `backend_` is set before the hook can run.
    set_backend(nullptr);
    context.AddPhaseHook(FramePhase::Render, [this, &context] { Update(context.time().unscaledDeltaTime()); });
}

AudioWorld::~AudioWorld() {
    // A source may outlive the world; with its pointer cleared, its destructor no longer calls
    // Remove.
    for (AudioSource* source : sources_) source->world_ = nullptr;
}

AudioWorld& AudioWorld::Current() { return PlayerContext::Require().audio(); }

// Null selects a new recording backend. `recording_` points into the object that `backend_` owns,
// or is null for another kind of backend, so the two must change together.
void AudioWorld::set_backend(std::unique_ptr<AudioBackend> backend) {
    if (backend == nullptr) {
        auto recording = std::make_unique<RecordingAudioBackend>();
        recording_ = recording.get();
        backend_ = std::move(recording);
        return;
    }
    recording_ = dynamic_cast<RecordingAudioBackend*>(backend.get());
    backend_ = std::move(backend);
}

void AudioWorld::set_volume(float value) { volume_ = std::clamp(value, 0.0f, 1.0f); }

// Adding a source twice has no effect, so its voices are not gathered twice in a frame.
void AudioWorld::Add(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) {
        sources_.push_back(&source);
        source.world_ = this;
    }
}

void AudioWorld::Remove(AudioSource& source) {
    std::erase(sources_, &source);
    source.world_ = nullptr;
}

void AudioWorld::Add(AudioListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) != listeners_.end()) {
        return;
    }
    // Order of enabling decides which listener is heard: the front one, and once that is removed,
    // the next in line.
    listeners_.push_back(&listener);
    if (listeners_.size() > 1) {
        Log::Warning("There are " + std::to_string(listeners_.size()) +
                         " audio listeners in the scene. Please ensure there is always exactly one audio listener "
                         "in the scene.",
                     Ref<Object>(&listener));
    }
}

void AudioWorld::Remove(AudioListener& listener) { std::erase(listeners_, &listener); }

void AudioWorld::Update(float unscaledDeltaTime) {
    voices_.clear();
    for (AudioSource* source : sources_) {
        // Gathering comes first because it drops voices whose clip has gone, so the backend is not
        // given a released clip's voice afterwards.
        source->Gather(voices_);
    }
    AudioListenerState state;
    state.volume = volume_;
    state.paused = paused_;
    if (AudioListener* heard = listener()) {
        state.present = true;
        state.position = heard->transform().position();
        state.rotation = heard->transform().rotation();
    }
    if (!destroyedClips_.empty()) {
        // The backend gets a view of the list, which is emptied right after the call, so it must
        // copy any ids it wants to keep.
        backend_->ReleaseClips(destroyedClips_);
        destroyedClips_.clear();
    }
    backend_->Update(voices_, state, unscaledDeltaTime);
    // Destroy is deferred, so the list does not change while it is walked.
    for (AudioSource* source : sources_) {
        if (source->AfterUpdate()) {
            Object::Destroy(Ref<Object>(&source->sceneNode()));
        }
    }
}

// --- source ---

AudioSource::~AudioSource() {
    if (world_ != nullptr) {
        world_->Remove(*this);
    }
}

void AudioSource::set_volume(float value) { volume_ = std::clamp(value, 0.0f, 1.0f); }
void AudioSource::set_spatialBlend(float value) { spatialBlend_ = std::clamp(value, 0.0f, 1.0f); }

bool AudioSource::isPlaying() const {
    if (voice_.playing && !voice_.paused) {
        return true;
    }
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [](const OneShot& s) { return s.voice.playing && !s.voice.paused; });
}

void AudioSource::set_time(float value) {
    const float length = clip_ ? clip_->length() : 0.0f;
    // Without a clip the time becomes 0. A time set before Play is lost, since Play rewinds.
    voice_.time = std::clamp(value, 0.0f, length);
}

void AudioSource::Play() {
    if (!clip_) {
        return;
    }
    // Each start takes a new id, so a restarted clip reaches the backend as a new voice.
    voice_.id = AudioWorld::Current().NewVoiceId();
    voice_.clip = clip_.get();
    voice_.time = 0.0f;
    voice_.playing = true;
    voice_.paused = false;
}

void AudioSource::Pause() {
    voice_.paused = true;
    for (OneShot& shot : oneShots_) shot.voice.paused = true;
}

void AudioSource::UnPause() {
    voice_.paused = false;
    for (OneShot& shot : oneShots_) shot.voice.paused = false;
}

// One-shots are discarded outright, while the main voice stays and can be started again by Play.
void AudioSource::Stop() {
    voice_.playing = false;
    voice_.paused = false;
    voice_.time = 0.0f;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const Ref<AudioClip>& clip, float volumeScale) {
    if (!clip) {
        return;
    }
    // `loop` keeps its default of false, so the backend ends the voice at the clip's end. The raw
    // pointer in the voice is paired with a Ref in the shot, through which Gather notices a
    // destroyed clip.
    OneShot shot;
    shot.voice.id = AudioWorld::Current().NewVoiceId();
    shot.voice.clip = clip.get();
    shot.voice.oneShot = true;
    shot.voice.playing = true;
    shot.clip = clip;
    shot.volumeScale = volumeScale;
    oneShots_.push_back(shot);
}

void AudioSource::PlayClipAtPoint(const Ref<AudioClip>& clip, const Vector3& position, float volume) {
    if (!clip) {
        return;
    }
    SceneNode& node = SceneNode::Create("One shot audio");
    node.transform().set_position(position);
    AudioSource& source = node.AddComponent<AudioSource>();
    source.set_clip(clip);
    source.set_spatialBlend(1.0f);
    source.set_volume(volume);
    source.destroyWhenDone_ = true;
    // Comes last because Play does nothing until a clip is set.
    source.Play();
}

void AudioSource::OnEnable() {
    AudioWorld::Current().Add(*this);
    if (playOnAwake_) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
    if (world_ != nullptr) {
        world_->Remove(*this);
    }
}

// Writes the current settings into each voice on every update, so a change of volume or pitch
// reaches sounds already playing.
void AudioSource::Gather(std::vector<AudioVoice*>& voices) {
    const Vector3 position = transform().position();
    // A clip changed or destroyed under a playing voice ends it.
    if (voice_.playing && voice_.clip != clip_.get()) {
        voice_.playing = false;
        voice_.time = 0.0f;
    }
    std::erase_if(oneShots_, [](const OneShot& shot) { return !shot.clip; });
    auto fill = [&](AudioVoice& v, float volumeScale) {
        v.source = this;
        // A source at 0.5 with a one-shot scaled by 0.5 hands over 0.25; the main voice uses a
        // scale of 1.
        v.volume = volume_ * volumeScale;
        v.pitch = pitch_;
        v.mute = mute_;
        v.spatialBlend = spatialBlend_;
        v.minDistance = minDistance_;
        v.maxDistance = maxDistance_;
        v.position = position;
        voices.push_back(&v);
    };
    voice_.loop = loop_;
    // Paused voices still count as playing and are handed over, which lets the backend keep their
    // position.
    if (voice_.playing) {
        fill(voice_, 1.0f);
    }
    for (OneShot& shot : oneShots_) {
        fill(shot.voice, shot.volumeScale);
    }
}

bool AudioSource::AfterUpdate() {
    // Erasing moves the remaining shots in memory, so it has to wait until the backend has
    // finished with the voice pointers.
    std::erase_if(oneShots_, [](const OneShot& shot) { return !shot.voice.playing; });
    return destroyWhenDone_ && !isPlaying();
}

// --- listener ---

AudioListener::~AudioListener() {
    if (world_ != nullptr) {
        world_->Remove(*this);
    }
}

void AudioListener::OnEnable() {
    // The world is remembered so that disabling removes the listener from the one it joined.
    world_ = &AudioWorld::Current();
    world_->Add(*this);
}

void AudioListener::OnDisable() {
    if (world_ != nullptr) {
        world_->Remove(*this);
        world_ = nullptr;
    }
}

// These four act on the current player's world, not on a listener, so the values remain when
// listeners come and go.
float AudioListener::volume() { return AudioWorld::Current().volume(); }
void AudioListener::set_volume(float value) { AudioWorld::Current().set_volume(value); }
bool AudioListener::pause() { return AudioWorld::Current().paused(); }
void AudioListener::set_pause(bool value) { AudioWorld::Current().set_paused(value); }

}  // namespace Engine
