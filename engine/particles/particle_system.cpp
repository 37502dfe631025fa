/*
 * Simulates particle systems on the CPU, once per frame in the render phase. A system joins its
 * player's ParticleWorld when its node becomes active and leaves it when deactivated or destroyed;
 * the world steps its members in the order they joined. A step updates velocities from gravity and
 * attractors, then moves, ages and fades particles, removes the dead and finally emits new ones.
 * The playing, paused and emitting flags are separate, so a system that has stopped emitting plays
 * on until its last particle dies.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/frame_time.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/particles/particle_attractor.h"
#include "engine/particles/particle_world.h"
#include "engine/physics/physics.h"

namespace Engine {

namespace {

// Visits the attractors on `node`'s node and below, in hierarchy order, without allocating
// (a step runs every frame). Attractors on inactive nodes take part too: they are settings.
template <typename F>
void ForEachAttractor(const Transform& node, F&& visit) {
    // Calls `visit` for a node's own attractors before those of its children. Since it walks the
    // live hierarchy, `visit` must not add or remove components or nodes.
    const SceneNode& owner = node.sceneNode();
    for (int32_t i = 0; i < owner.componentCount(); ++i) {
        if (auto* attractor = dynamic_cast<ParticleAttractor*>(&owner.GetComponentAtIndex(i))) visit(*attractor);
    }
    for (int32_t i = 0; i < node.childCount(); ++i) ForEachAttractor(node.GetChild(i), visit);
}

}  // namespace

ParticleWorld::ParticleWorld(PlayerContext& context) {
    context.AddPhaseHook(FramePhase::Render, [this, &context] { Update(context.time().deltaTime()); });
}

ParticleWorld::~ParticleWorld() {
    // Systems may outlive the world; the cleared pointer keeps their destructors from calling into
    // it.
    for (ParticleSystem* system : systems_) system->world_ = nullptr;
}

void ParticleWorld::Add(ParticleSystem& system) {
    // The back pointer doubles as the membership mark, so a second Add does not list, and step, a
    // system twice.
    if (system.world_ == nullptr) {
        systems_.push_back(&system);
        system.world_ = this;
    }
}

void ParticleWorld::Remove(ParticleSystem& system) {
    std::erase(systems_, &system);
    system.world_ = nullptr;
}

void ParticleWorld::Update(float deltaTime) {
    // Walks the list itself, so no system may be added or removed during a step.
    for (ParticleSystem* system : systems_) {
        system->Simulate(deltaTime);
    }
}

ParticleSystem::~ParticleSystem() {
    if (world_ != nullptr) {
        world_->Remove(*this);
    }
}

void ParticleSystem::OnActiveInHierarchyChanged(bool active) {
    if (active) {
        PlayerContext::Require().particles().Add(*this);
        // Forgets the old position, so a jump made while inactive does not emit particles by
        // distance.
        hasLastPosition_ = false;
        // A system that was playing when deactivated goes on with its particles and clock instead
        // of starting afresh.
        if (main_.playOnAwake && !playing_) {
            Play();
        }
    } else if (world_ != nullptr) {
        world_->Remove(*this);
    }
}

// SplitMix64: small, fast and the same on every machine.
float ParticleSystem::NextRandom() {
    if (!seeded_) SeedRandom();
    uint64_t z = (randomState_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 24 bits, which a float holds exactly. The result lies in [0, 1): the largest
    // is 16777215 / 16777216, so it never rounds up to 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::SeedRandom() {
    // A seed of 0 means none was chosen; the instance ID then gives different systems different
    // sequences.
    const uint32_t seed = randomSeed_ != 0 ? randomSeed_ : static_cast<uint32_t>(GetInstanceID());
    randomState_ = seed;
    seeded_ = true;
}

void ParticleSystem::Play() {
    // Only a start from rest resets the clock, the emission remainder and the random sequence, so
    // a fixed seed repeats the same effect. Resuming from a pause keeps all three.
    if (!playing_) {
        time_ = 0.0f;
        pending_ = 0.0f;
        SeedRandom();
    }
    playing_ = true;
    paused_ = false;
    emitting_ = true;
}

void ParticleSystem::Stop(ParticleSystemStopBehavior stopBehavior) {
    emitting_ = false;
    // A paused system is not stepped, so its remaining particles would never age out and playing_
    // would stay set.
    paused_ = false;
    if (stopBehavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
        particles_.clear();
        playing_ = false;
    }
    if (particles_.empty()) {
        playing_ = false;
    }
}

void ParticleSystem::Pause() {
    if (playing_) {
        paused_ = true;
    }
}

void ParticleSystem::Emit(int32_t count) {
    const Transform& t = transform();
    const bool world = main_.simulationSpace == ParticleSystemSimulationSpace::World;
    // In local space particles are stored relative to the node, so they start unrotated at the
    // origin; in world space the node's pose is baked in at birth.
    const Quaternion rotation = world ? t.rotation() : Quaternion::identity;
    const Vector3 origin = world ? t.position() : Vector3();
    const bool cone = shape_.shapeType == ParticleSystemShapeType::Cone;
    const float maxAngle = std::clamp(shape_.angle, 0.0f, 180.0f) * Mathf::Deg2Rad;
    // A zero or negative count emits nothing, and a count beyond maxParticles is cut short.
    for (int32_t i = 0; i < count && particleCount() < main_.maxParticles; ++i) {
        Vector3 direction(0.0f, 0.0f, 1.0f);
        Vector3 offset;
        // Each cone particle takes four random numbers in a fixed order; changing the number or
        // order of draws changes what a given seed produces.
        if (cone) {
            // Uniform over the cap within the angle, and over the disc of the radius.
            const float cosTheta = 1.0f - NextRandom() * (1.0f - std::cos(maxAngle));
            // Rounding can push the difference slightly below zero, which would make the root NaN.
            const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
            const float phi = NextRandom() * 2.0f * Mathf::PI;
            direction = Vector3(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
            // The root evens out the density: a quarter of the disc's area lies within half its
            // radius, and a draw of 0.25 gives exactly half the radius.
            const float r = shape_.radius * std::sqrt(NextRandom());
            const float psi = NextRandom() * 2.0f * Mathf::PI;
            offset = Vector3(r * std::cos(psi), r * std::sin(psi), 0.0f);
        }
        particles_.push_back(Particle{origin + rotation * offset, rotation * direction * main_.startSpeed,
                                      main_.startColor, main_.startColor, main_.startSize, 0.0f, main_.startLifetime});
        ++emitted_;
    }
}

std::vector<ParticleAttractor*> ParticleSystem::attractors() const {
    std::vector<ParticleAttractor*> found;
    ForEachAttractor(transform(), [&found](ParticleAttractor& attractor) { found.push_back(&attractor); });
    return found;
}

// Each attractor pulls in world space (a local system's targets are brought into its space).
// A particle dies when this step's move passes within an attractor's kill radius of its
// target, so that a fast one cannot step over it.
void ParticleSystem::Attract(float deltaTime) {
    const bool world = main_.simulationSpace == ParticleSystemSimulationSpace::World;
    const Transform& t = transform();
    // Turns world lengths into local ones: at scale 2 a strength of 10 becomes 5 local units,
    // which is 10 in the world again. Only x is read, so the scale is taken as uniform, and the
    // floor avoids division by zero.
    const float scale = world ? 1.0f : 1.0f / std::max(t.lossyScale().x, 1e-6f);
    auto goalOf = [&](const Transform& target) {
        return world ? target.position() : t.InverseTransformPoint(target.position());
    };
    ForEachAttractor(t, [&](ParticleAttractor& attractor) {
        const Transform* target = attractor.target.get();
        if (target == nullptr) return;
        const Vector3 goal = goalOf(*target);
        for (Particle& p : particles_) {
            const Vector3 towards = goal - p.position;
            const float distance = std::sqrt(towards.sqrMagnitude());
            // Dividing by the distance makes the pull equally strong at any range; a particle
            // exactly on the target has no direction and is left alone.
            if (distance > 0.0f) p.velocity += towards * (attractor.strength * scale * deltaTime / distance);
        }
    });
    // A second pass, because the move to test depends on the summed pull of all attractors.
    ForEachAttractor(t, [&](ParticleAttractor& attractor) {
        const Transform* target = attractor.target.get();
        if (target == nullptr || attractor.killRadius <= 0.0f) return;
        const Vector3 goal = goalOf(*target);
        const float kill = attractor.killRadius * scale;
        for (Particle& p : particles_) {
            const Vector3 move = p.velocity * deltaTime;
            // Holds the squared length, which is the divisor the projection needs.
            const float length = move.sqrMagnitude();
            // Finds the point of the move nearest the target, as a fraction of it. From x = 0 with
            // a move of 10 and a target at 4: 40 / 100 = 0.4, so the particle passes through the
            // target and dies, though it would end 6 away.
            const float along =
                length > 0.0f ? std::clamp(Vector3::Dot(goal - p.position, move) / length, 0.0f, 1.0f) : 0.0f;
            // Only marks the particle as expired; Simulate removes it after the move.
            if ((p.position + move * along - goal).sqrMagnitude() <= kill * kill) p.age = p.lifetime;
        }
    });
}

void ParticleSystem::Simulate(float deltaTime) {
    if (paused_ || deltaTime <= 0.0f) {
        return;
    }
    // Velocities first (gravity, attractors), then positions, so that a pull from rest covers
    // s t² / 2 as it should.
    if (main_.gravityModifier != 0.0f) {
        Vector3 gravity = Physics::gravity() * main_.gravityModifier;
        if (main_.simulationSpace == ParticleSystemSimulationSpace::Local) {
            // Local velocities need gravity in the node's axes, so that particles still fall
            // downwards in the world when the node is tilted.
            gravity = Quaternion::Inverse(transform().rotation()) * gravity;
        }
        for (Particle& p : particles_) p.velocity += gravity * deltaTime;
    }
    Attract(deltaTime);
    for (Particle& p : particles_) {
        p.age += deltaTime;
        p.position += p.velocity * deltaTime;
        const float life = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        // Computed from the starting alpha each step, so the fade does not compound. Starting at
        // 0.8 with endAlpha 0.5, half-way through life gives 0.8 * 0.75 = 0.6.
        p.color.a = p.startColor.a * (1.0f + (main_.endAlpha - 1.0f) * life);
    }
    // Done before emitting, so the dead free their places under maxParticles in the same step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    const Vector3 position = transform().position();
    const float moved = hasLastPosition_ ? (position - lastPosition_).magnitude() : 0.0f;
    lastPosition_ = position;
    hasLastPosition_ = true;
    if (emitting_ && playing_) {
        float step = deltaTime;
        time_ += deltaTime;
        if (time_ >= main_.duration) {
            // A zero duration must not reach fmod, which would return NaN; it ends the emission
            // even when looping.
            if (main_.loop && main_.duration > 0.0f) {
                time_ = std::fmod(time_, main_.duration);
            } else {
                // Only the part of the step inside the duration emits: with duration 5, a step of
                // 0.3 from 4.9 overshoots by 0.2 and counts as 0.1.
                step -= time_ - main_.duration;
                time_ = main_.duration;
                emitting_ = false;
            }
        }
        if (emission_.enabled) {
            // Carries fractions between steps: 10 per second at 0.016 s adds 0.16 a step, so the
            // seventh reaches 1.12, emits one and keeps 0.12. The whole part is used up even if
            // Emit hits its cap, so no backlog bursts out later.
            pending_ += emission_.rateOverTime * step + emission_.rateOverDistance * moved;
            const auto whole = static_cast<int32_t>(std::floor(pending_));
            pending_ -= static_cast<float>(whole);
            Emit(whole);
        }
    }
    if (!emitting_ && particles_.empty()) {
        playing_ = false;
    }
}

}  // namespace Engine
