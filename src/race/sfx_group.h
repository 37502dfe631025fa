#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A set of interchangeable sounds played at points, over the group's own few sources: at
// most `maxCount` are made (as children of the group), then the oldest is reused, and the
// same clip starts at most once per `minDelay` seconds of game time.
class SfxGroup : public Engine::Behaviour {
public:
    float volume = 1.0f;
    int32_t maxCount = 5;
    float minDelay = 0.1f;
    std::vector<Engine::Ref<Engine::AudioClip>> clips;

    // A random clip at the world origin.
    void PlayRandom();
    // A random clip at the point (nothing without clips).
    void PlayRandomAtPoint(const Engine::Vector3& point);
    // Nothing while effects are muted or while the clip may not play yet.
    void PlayAtPoint(const Engine::Ref<Engine::AudioClip>& clip, const Engine::Vector3& point);
    bool CanPlayClip(const Engine::Ref<Engine::AudioClip>& clip) const;

    // Oldest start first.
    const std::deque<Engine::Ref<Engine::AudioSource>>& sources() const { return sources_; }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Ref<Engine::AudioSource> NextSource();

    // Game time of each clip's last start, by the clip's instance id.
    std::unordered_map<int32_t, float> timers_;
    std::deque<Engine::Ref<Engine::AudioSource>> sources_;
};

}  // namespace Corvel::Brolt
