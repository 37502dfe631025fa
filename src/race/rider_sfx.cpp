/*
 * Plays a random grunt or cry on the rider's head source. A request that comes while the source is
 * missing, disabled or still playing is dropped, not queued, so a running clip is not cut off.
 */
#include "race/rider_sfx.h"

#include "app/audio/sfx.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

bool RiderSfx::headAudioReadyToPlay() const {
    const Engine::AudioSource* source = headAudio.get();
    return source != nullptr && source->enabled() && !source->isPlaying();
}

void RiderSfx::PlayRandomClip(std::span<const Engine::Ref<Engine::AudioClip>> clips) {
    if (!headAudioReadyToPlay()) return;
    Engine::AudioSource* source = headAudio.get();
    // Written before each clip, so these constants win over whatever the source was set up with.
    source->set_maxDistance(MaxDistance);
    source->set_spatialBlend(SpatialBlend);
    SfxUtils::PlayRandomClip(source, clips);
}

void RiderSfx::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RiderSfx>(module, "Corvel.Brolt.RiderSfx")
        .Base<Engine::Behaviour>()
        .Field("headAudio", &RiderSfx::headAudio)
        .Field("grunts", &RiderSfx::grunts)
        .Field("cries", &RiderSfx::cries)
        .Method("Grunt", &RiderSfx::Grunt)
        .Method("Cry", &RiderSfx::Cry);
}

}  // namespace Corvel::Brolt
