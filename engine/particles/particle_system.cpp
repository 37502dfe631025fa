#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/frame_time.h"
#include "engine/core/player_context.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_world.h"

namespace Engine {

ParticleWorld::ParticleWorld(PlayerContext& context) {
    context.AddPhaseHook(FramePhase::Render, [this, &context] { Update(context.time().deltaTime()); });
}

ParticleWorld::~ParticleWorld() {
    for (ParticleSystem* system : systems_) system->world_ = nullptr;
}

void ParticleWorld::Add(ParticleSystem& system) {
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
        hasLastPosition_ = false;
        if (main_.playOnAwake && !playing_) {
            Play();
        }
    } else if (world_ != nullptr) {
        world_->Remove(*this);
    }
}

void ParticleSystem::Play() {
    if (!playing_) {
        time_ = 0.0f;
        pending_ = 0.0f;
    }
    playing_ = true;
    paused_ = false;
    emitting_ = true;
}

void ParticleSystem::Stop(ParticleSystemStopBehavior stopBehavior) {
    emitting_ = false;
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
    const Vector3 origin = main_.simulationSpace == ParticleSystemSimulationSpace::World ? t.position() : Vector3();
    const Vector3 direction =
        main_.simulationSpace == ParticleSystemSimulationSpace::World ? t.forward() : Vector3(0.0f, 0.0f, 1.0f);
    for (int32_t i = 0; i < count && particleCount() < main_.maxParticles; ++i) {
        particles_.push_back(Particle{origin, direction * main_.startSpeed, main_.startColor, main_.startSize, 0.0f,
                                      main_.startLifetime});
        ++emitted_;
    }
}

void ParticleSystem::Simulate(float deltaTime) {
    if (paused_ || deltaTime <= 0.0f) {
        return;
    }
    for (Particle& p : particles_) {
        p.age += deltaTime;
        p.position += p.velocity * deltaTime;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    const Vector3 position = transform().position();
    const float moved = hasLastPosition_ ? (position - lastPosition_).magnitude() : 0.0f;
    lastPosition_ = position;
    hasLastPosition_ = true;
    if (emitting_ && playing_) {
        float step = deltaTime;
        time_ += deltaTime;
        if (time_ >= main_.duration) {
            if (main_.loop && main_.duration > 0.0f) {
                time_ = std::fmod(time_, main_.duration);
            } else {
                step -= time_ - main_.duration;
                time_ = main_.duration;
                emitting_ = false;
            }
        }
        if (emission_.enabled) {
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
