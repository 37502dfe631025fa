#pragma once

#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The rider's voice: one source at the head that plays one clip at a time.
class RiderSfx : public Engine::Behaviour {
public:
    static constexpr float MaxDistance = 2000.0f;
    static constexpr float SpatialBlend = 0.8f;

    Engine::Ref<Engine::AudioSource> headAudio;
    std::vector<Engine::Ref<Engine::AudioClip>> grunts;
    std::vector<Engine::Ref<Engine::AudioClip>> cries;

    // The head source is enabled and not playing.
    bool headAudioReadyToPlay() const;
    // A random clip on the head source when it is free; otherwise nothing.
    void PlayRandomClip(std::span<const Engine::Ref<Engine::AudioClip>> clips);
    void Grunt() { PlayRandomClip(grunts); }
    void Cry() { PlayRandomClip(cries); }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
