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
};

// Particles per second of game time, and per world unit the system's node moves.
struct ParticleEmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;
    float rateOverDistance = 0.0f;
};

// Emits and ages particles with game time, while its node is active. The stand-in keeps
// each particle's age, lifetime, position and start values, and counts emissions;
// particles move in a straight line along the node's forward at their start speed.
class ParticleSystem final : public Component {
public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        Color color;
        float size = 1.0f;
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    ~ParticleSystem() override;

    ParticleMainModule& main() { return main_; }
    const ParticleMainModule& main() const { return main_; }
    ParticleEmissionModule& emission() { return emission_; }
    const ParticleEmissionModule& emission() const { return emission_; }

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

    ParticleMainModule main_;
    ParticleEmissionModule emission_;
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
