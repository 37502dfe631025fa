#pragma once

#include <cstdint>

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The game's scene-layer numbers.
class Layer {
public:
    Layer() = delete;

    // Every bike's own colliders; another bike is recognised by this layer.
    static constexpr int32_t Bike = 8;
    static constexpr int32_t Wheel = 9;
    static constexpr int32_t Rider = 10;
    static constexpr int32_t IgnorePlayer = 12;
    static constexpr int32_t Target = 15;
    static constexpr int32_t Detector = 16;
    // A crashed racer's ragdoll and wreck: out of the other bikes' way.
    static constexpr int32_t Ragdoll = IgnorePlayer;
    // The respawn markers inside the track pieces.
    static constexpr int32_t SpawnPoint = Detector;
    // The loading screen's racer previews, far from any track: only the slot cameras draw it.
    static constexpr int32_t Preview = 17;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
