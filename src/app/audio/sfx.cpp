/*
 * Plays sound effects in two ways, through a pool of reused sources or through one-shot nodes that
 * remove themselves, and keeps both under one mute flag. A change of that flag raises an event, on
 * which each enabled SfxMute copies the flag to the source on its node, so sounds already playing
 * fall silent too. The pool refuses a clip that started a moment ago and reuses the source at the
 * front of its queue once it is full. A separate component carries the audio listener along with
 * the main camera.
 */
#include "app/audio/sfx.h"

#include <algorithm>

#include "core/extra/game_extra_utils.h"
#include "core/jobs/common_utils.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "utility/collections/list_reading.h"

namespace Corvel::Brolt {

// The flag is stored before the event is raised because the handlers read it back through mute().
// Setting the same value again raises nothing.
void Sfx::set_mute(bool value) {
    if (value == _mute) return;
    _mute = value;
    Utils::CommonUtils::SafeInvoke(changed);
}

void SfxMute::Awake() {
    _audioSource = Engine::Ref<Engine::AudioSource>(sceneNode().GetComponent<Engine::AudioSource>());
}

void SfxMute::OnEnable() {
    // Changes made while this component was disabled were not heard, so the current flag is
    // applied right after subscribing.
    Sfx::changed.Add(this, &SfxMute::Apply);
    Apply();
}

void SfxMute::OnDisable() { Sfx::changed.Remove(this, &SfxMute::Apply); }

void SfxMute::Apply() {
    if (_audioSource.get() != nullptr) _audioSource->set_mute(Sfx::mute());
}

SfxQueue& SfxQueue::instance() {
    if (SfxQueue* live = _instance.get()) return *live;
    Engine::SceneNode& node = Engine::SceneNode::Create("SfxQueue");
    Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::SceneNode>(&node));
    return node.AddComponent<SfxQueue>();
}

void SfxQueue::Awake() { GameExtraUtils::CheckInstance(this, _instance); }

void SfxQueue::PlayClipAtPoint(std::span<const Engine::Ref<Engine::AudioClip>> clips, const Engine::Vector3& point) {
    // The mute test comes before instance(), so a muted call with a list does not create the
    // queue. The single-clip overload does create it and leaves the test to Play.
    if (clips.empty() || Sfx::mute()) return;
    instance().Play(Utils::ListReading::RandomItem(clips), point);
}

void SfxQueue::PlayClipAtPoint(const Engine::Ref<Engine::AudioClip>& clip, const Engine::Vector3& point) {
    instance().Play(clip, point);
}

bool SfxQueue::CanPlay(const Engine::Ref<Engine::AudioClip>& clip) const {
    if (clip.get() == nullptr) return false;
    auto found = _info.find(clip->GetInstanceID());
    if (found == _info.end()) return true;
    // A clip last started at 2.00 s is refused at 2.05 s and allowed again at 2.15 s. Game time
    // stands still at time scale 0, so a clip that has just started cannot start again during such
    // a pause.
    return Engine::Time::time() >= found->second + MinDelay;
}

// The source returned is not in _sources: a new one was not added yet and a reused one was taken
// off the front. The caller must push it to the back, which keeps the queue ordered by start time
// and the pool size right.
Engine::Ref<Engine::AudioSource> SfxQueue::NextSource() {
    // A source destroyed behind the queue's back no longer counts.
    while (!_sources.empty() && _sources.front().get() == nullptr) _sources.pop_front();
    // An authored size below 1 would leave no source to reuse: the pool keeps one.
    if (_size < 1 && !_sizeWarned) {
        _sizeWarned = true;
        Engine::Log::Warning(Engine::Format("SfxQueue size {0} is below 1, one source is used", _size),
                             Engine::Ref<Engine::Object>(this));
    }
    // With _size 2 and the queue A, B, the next sound stops and takes A, and after Play the queue
    // reads B, A. Lowering _size later does not shrink the pool, since each reuse takes one source
    // off and puts one back.
    if (static_cast<int32_t>(_sources.size()) < std::max(_size, 1)) {
        Engine::SceneNode& node = Engine::SceneNode::Create("AudioSource");
        node.transform().SetParent(&transform(), false);
        auto& source = node.AddComponent<Engine::AudioSource>();
        source.set_playOnAwake(false);
        source.set_spatialBlend(0.8f);
        source.set_maxDistance(1500.0f);
        // Added after the source because SfxMute looks the source up on its node in Awake and does
        // nothing without one.
        node.AddComponent<SfxMute>();
        return Engine::Ref<Engine::AudioSource>(&source);
    }
    // The one started longest ago, cut off.
    Engine::Ref<Engine::AudioSource> oldest = _sources.front();
    _sources.pop_front();
    oldest->Stop();
    return oldest;
}

void SfxQueue::Play(const Engine::Ref<Engine::AudioClip>& clip, const Engine::Vector3& point) {
    // CanPlay also rejects a null clip, so the clip can be dereferenced below. The start time is
    // recorded only for sounds that really start; a refused request does not extend the delay.
    if (Sfx::mute() || !CanPlay(clip)) return;
    _info[clip->GetInstanceID()] = Engine::Time::time();
    Engine::Ref<Engine::AudioSource> source = NextSource();
    source->set_playOnAwake(false);
    source->transform().set_position(point);
    source->set_clip(clip);
    source->Play();
    _sources.push_back(source);
}

void SfxUtils::PlayRandomClip(Engine::AudioSource* source, Clips clips) {
    if (source == nullptr || Sfx::mute() || clips.empty()) return;
    source->Stop();
    source->set_clip(Utils::ListReading::RandomItem(clips));
    source->Play();
}

Engine::Ref<Engine::AudioSource> SfxUtils::PlayClipAtPoint(const Engine::Ref<Engine::AudioClip>& clip,
                                                           const Engine::Vector3& position, float volume) {
    Engine::SceneNode& node = Engine::SceneNode::Create("One shot audio");
    node.transform().set_position(position);
    auto& source = node.AddComponent<Engine::AudioSource>();
    source.set_clip(clip);
    source.set_volume(volume);
    source.Play();
    // Real time, not the clip's length × time scale: at time scale 0 that product would end
    // the sound in the frame it starts.
    auto& lifetime = node.AddComponent<SfxOneShotLifetime>();
    // A 1.5 s clip started at 12.0 s of real time is removed in the first update at or after 13.5
    // s. Without a clip the node is due at once and goes in its first update.
    lifetime.destroyAt = Engine::Time::realtimeSinceStartup() + (clip.get() != nullptr ? clip->length() : 0.0f);
    node.AddComponent<SfxMute>();
    return Engine::Ref<Engine::AudioSource>(&source);
}

// Unlike the overload that takes a volume, this one tests the mute before making a node, so a
// sound requested while muted stays unheard even if the mute ends a moment later.
void SfxUtils::PlayClipAtPoint(Clips clips, const Engine::Vector3& point) {
    if (Sfx::mute() || clips.empty()) return;
    Engine::Ref<Engine::AudioClip> clip = Utils::ListReading::RandomItem(clips);
    if (clip.get() != nullptr) PlayClipAtPoint(clip, point, 1.0f);
}

void SfxUtils::PlayClipAtPoint(const Engine::Ref<Engine::AudioClip>& clip, const Engine::Vector3& point) {
    if (Sfx::mute() || clip.get() == nullptr) return;
    PlayClipAtPoint(clip, point, 1.0f);
}

void SfxUtils::PlayRandomClip(Clips clips) { PlayClipAtPoint(clips, Engine::Vector3::zero); }

void SfxUtils::Play(const Engine::Ref<Engine::AudioClip>& clip) { PlayClipAtPoint(clip, Engine::Vector3::zero); }

void SfxOneShotLifetime::Update() {
    if (Engine::Time::realtimeSinceStartup() >= destroyAt) {
        Engine::Object::Destroy(Engine::Ref<Engine::SceneNode>(&sceneNode()));
    }
}

void SingleAudioListner::Awake() { _transform = Engine::Ref<Engine::Transform>(&transform()); }

void SingleAudioListner::LateUpdate() {
    // The camera is looked up only while there is no live target. Once found it is followed until
    // it is destroyed, even if another camera becomes the main one.
    if (_target.get() == nullptr) {
        if (Engine::Camera* camera = Engine::Camera::main()) {
            _target = Engine::Ref<Engine::Transform>(&camera->transform());
            // The camera's own listener is removed so that it does not compete with the one moved
            // here. If this component sits on the camera's node itself, that listener is the one
            // to keep.
            if (_target.get() != _transform.get()) {
                if (auto* listener = camera->sceneNode().GetComponent<Engine::AudioListener>()) {
                    Engine::Object::Destroy(Engine::Ref<Engine::AudioListener>(listener));
                }
            }
        }
    }
    if (_transform.get() == nullptr) return;
    if (Engine::Transform* target = _target.get()) {
        _transform->SetPositionAndRotation(target->position(), target->rotation());
    } else {
        _transform->SetPositionAndRotation(Engine::Vector3::zero, Engine::Quaternion::identity);
    }
}

void SfxMute::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SfxMute>(module, "Corvel.Brolt.SfxMute").Base<Engine::Behaviour>();
}

void SfxQueue::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<SfxQueue>(module, "Corvel.Brolt.SfxQueue")
        .Base<Engine::Behaviour>()
        .Field("_size", &SfxQueue::_size, Reflect::Private | Reflect::Stored);
}

void SfxOneShotLifetime::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SfxOneShotLifetime>(module, "Corvel.Brolt.SfxOneShotLifetime")
        .Base<Engine::Behaviour>()
        .Field("destroyAt", &SfxOneShotLifetime::destroyAt);
}

void SingleAudioListner::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SingleAudioListner>(module, "Corvel.Brolt.SingleAudioListner").Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt
