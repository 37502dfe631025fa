#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Plays a random hit sound where its body is when a contact begins faster than
// `_minVelocity` (relative speed, strictly above).
class SoundHit : public Engine::Behaviour {
public:
    // Set on the node.
    float _minVelocity = 0.0f;
    std::vector<Engine::Ref<Engine::AudioClip>> _sounds;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnCollisionEnter(const Engine::Collision& collision) override;
};

}  // namespace Corvel::Brolt
