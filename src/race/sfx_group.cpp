/*
 * Plays clips through a small pool of audio sources queued by start time. PlayAtPoint checks mute
 * and the clip's delay, records the start, takes a source from NextSource and puts it at the back,
 * so the front is the oldest.
 */
#include "race/sfx_group.h"

#include <algorithm>

#include "app/audio/sfx.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"
#include "utility/collections/list_reading.h"

namespace Corvel::Brolt {

void SfxGroup::PlayRandom() { PlayRandomAtPoint(Engine::Vector3::zero); }

void SfxGroup::PlayRandomAtPoint(const Engine::Vector3& point) {
    if (clips.empty()) return;
    PlayAtPoint(Utils::ListReading::RandomItem(clips), point);
}

// With a delay of 0.1, a clip started at 2.0 is refused at 2.05 and accepted at 2.15. Refusing
// null here lets PlayAtPoint use the clip's id unchecked.
bool SfxGroup::CanPlayClip(const Engine::Ref<Engine::AudioClip>& clip) const {
    if (clip.get() == nullptr) return false;
    auto found = timers_.find(clip->GetInstanceID());
    return found == timers_.end() || found->second + minDelay < Engine::Time::time();
}

// The returned source is not in the queue: the caller must push it back, or the pool loses track
// of it.
Engine::Ref<Engine::AudioSource> SfxGroup::NextSource() {
    // A source destroyed behind the group's back no longer counts.
    while (!sources_.empty() && sources_.front().get() == nullptr) sources_.pop_front();
    // A count below 1 would leave no source to reuse: the group keeps one.
    if (static_cast<int32_t>(sources_.size()) < std::max(maxCount, 1)) {
        Engine::SceneNode& node = Engine::SceneNode::Create("SfxGroupSource");
        node.transform().SetParent(&transform(), false);
        auto& source = node.AddComponent<Engine::AudioSource>();
        source.set_maxDistance(1500.0f);
        source.set_spatialBlend(0.8f);
        node.AddComponent<SfxMute>();
        return Engine::Ref<Engine::AudioSource>(&source);
    }
    // The queue cannot be empty here and its front is alive, thanks to the checks above. The
    // oldest source is cut off even if it is still playing.
    Engine::Ref<Engine::AudioSource> oldest = sources_.front();
    sources_.pop_front();
    oldest->Stop();
    return oldest;
}

void SfxGroup::PlayAtPoint(const Engine::Ref<Engine::AudioClip>& clip, const Engine::Vector3& point) {
    if (Sfx::mute() || !CanPlayClip(clip)) return;
    timers_[clip->GetInstanceID()] = Engine::Time::time();
    Engine::Ref<Engine::AudioSource> source = NextSource();
    source->set_playOnAwake(false);
    source->transform().set_position(point);
    source->set_clip(clip);
    source->set_volume(volume);
    source->Play();
    sources_.push_back(source);
}

void SfxGroup::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SfxGroup>(module, "Corvel.Brolt.SfxGroup")
        .Base<Engine::Behaviour>()
        .Field("volume", &SfxGroup::volume)
        .Field("maxCount", &SfxGroup::maxCount)
        .Field("minDelay", &SfxGroup::minDelay)
        .Field("clips", &SfxGroup::clips)
        .Method("PlayRandom", &SfxGroup::PlayRandom);
}

}  // namespace Corvel::Brolt
