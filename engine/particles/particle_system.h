#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace Engine {

class ParticleWorld;

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemShapeType { None = 0, Cone = 1 };

// The main module: what every particle starts with, and how the system runs.
struct ParticleMainModule {
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    Color startColor = Color::white;
    float startSize = 1.0f;
    float startSpeed = 5.0f;
    float startLifetime = 5.0f;
    int32_t maxParticles = 1000;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    // × the physics gravity.
    float gravityModifier = 0.0f;
    // A particle's alpha falls linearly over its life to its start alpha × endAlpha.
    float endAlpha = 1.0f;
};

// Where particles start: None starts them at the node along its forward; Cone starts them
// within `radius` of the node, across its forward, heading within `angle` degrees of it.
struct ParticleShapeModule {
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::None;
    float angle = 25.0f;
    float radius = 1.0f;
};

// Particles per second of game time, and per world unit the system's node moves.
struct ParticleEmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;
    float rateOverDistance = 0.0f;
};

class ParticleAttractor;

// Emits and ages particles with game time, while its node is active. The stand-in keeps
// each particle's age, lifetime, position and start values, and counts emissions.
// Particles start by the shape module, fall by the gravity modifier, fade to the end alpha
// and are pulled by the system's attractors (in world space, whatever the simulation space).
// Its random choices come from a stream of its own, seeded from `randomSeed` (0: from its
// instance id) when it starts playing, so showing effects never touches the shared source.
class ParticleSystem final : public Component {
public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        // The current colour: the start colour with its alpha faded by age.
        Color color;
        Color startColor;
        float size = 1.0f;
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    ~ParticleSystem() override;

    ParticleMainModule& main() { return main_; }
    const ParticleMainModule& main() const { return main_; }
    ParticleEmissionModule& emission() { return emission_; }
    const ParticleEmissionModule& emission() const { return emission_; }
    ParticleShapeModule& shape() { return shape_; }
    const ParticleShapeModule& shape() const { return shape_; }
    uint32_t randomSeed() const { return randomSeed_; }
    // The stream starts again from the new seed.
    void set_randomSeed(uint32_t value) {
        randomSeed_ = value;
        seeded_ = false;
    }
    // The ParticleAttractor components on this node and below it, in hierarchy order.
    std::vector<ParticleAttractor*> attractors() const;

    void Play();
    // Stops emitting; with StopEmittingAndClear the particles alive go too.
    void Stop(ParticleSystemStopBehavior stopBehavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause();
    void Clear() { particles_.clear(); }
    // Emits `count` particles now (up to the main module's maximum), also when stopped.
    void Emit(int32_t count);
    // Advances by `deltaTime` seconds as a frame of game time would.
    void Simulate(float deltaTime);

    // Playing: emitting, or not yet stopped with particles left. Paused systems are not.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    bool isEmitting() const { return playing_ && !paused_ && emitting_; }
    int32_t particleCount() const { return static_cast<int32_t>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current cycle of `duration`.
    float time() const { return time_; }
    // Every particle emitted since creation.
    int64_t emittedCount() const { return emitted_; }

    static void DescribeType(Reflect::Module& module);

protected:
    void OnActiveInHierarchyChanged(bool active) override;

private:
    friend class ParticleWorld;

    // The system's own stream: 0 to 1.
    float NextRandom();
    void SeedRandom();
    void Attract(float deltaTime);

    ParticleMainModule main_;
    ParticleEmissionModule emission_;
    ParticleShapeModule shape_;
    uint32_t randomSeed_ = 0;
    uint64_t randomState_ = 0;
    bool seeded_ = false;
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool paused_ = false;
    bool emitting_ = false;
    float time_ = 0.0f;
    float pending_ = 0.0f;  // fractional particles carried to the next step
    bool hasLastPosition_ = false;
    Vector3 lastPosition_;
    int64_t emitted_ = 0;
    ParticleWorld* world_ = nullptr;
};

}  // namespace Engine
