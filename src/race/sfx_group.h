#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/resources/data_asset.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A set of interchangeable sounds, one picked at random each time.
class SfxGroup : public Engine::DataAsset {
public:
    std::vector<Engine::Ref<Engine::AudioClip>> clips;

    // A random clip of the group as a one-shot at the world position (nothing while
    // effects are muted or without clips).
    void PlayRandomAtPoint(const Engine::Vector3& point) const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
