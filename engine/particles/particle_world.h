#pragma once

#include <vector>

namespace Engine {

class ParticleSystem;
class PlayerContext;

// One player's particle systems on active nodes; its hook, first in the render phase,
// simulates each by the frame's game time.
class ParticleWorld {
public:
    explicit ParticleWorld(PlayerContext& context);
    ~ParticleWorld();
    ParticleWorld(const ParticleWorld&) = delete;
    ParticleWorld& operator=(const ParticleWorld&) = delete;

    const std::vector<ParticleSystem*>& systems() const { return systems_; }
    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);
    void Update(float deltaTime);

private:
    std::vector<ParticleSystem*> systems_;
};

}  // namespace Engine
