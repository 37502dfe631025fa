/*
 * Describes the particle components, and the enums and structs they are built from, to the
 * reflection module under their engine names. RegisterParticleTypes is the entry point and runs
 * each component's DescribeType in turn on one module; the renderer's description sits with its
 * own code.
 */
#include "engine/core/component_factory.h"
#include "engine/particles/particle_attractor.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_system_renderer.h"
#include "engine/reflect/module.h"
#include "engine/render/render_types.h"

namespace Engine {

// Being a static member, this can take pointers to the private fields. The enums and structs come
// ahead of the class whose fields use them.
void ParticleSystem::DescribeType(Reflect::Module& module) {
    module.Enum<ParticleSystemSimulationSpace>("Engine.ParticleSystemSimulationSpace")
        .Value("Local", ParticleSystemSimulationSpace::Local)
        .Value("World", ParticleSystemSimulationSpace::World);
    module.Enum<ParticleSystemStopBehavior>("Engine.ParticleSystemStopBehavior")
        .Value("StopEmittingAndClear", ParticleSystemStopBehavior::StopEmittingAndClear)
        .Value("StopEmitting", ParticleSystemStopBehavior::StopEmitting);
    // Each string is paired by hand with its member, so a new setting has to be added both to the
    // struct and to this list.
    module.Struct<ParticleMainModule>("Engine.ParticleSystem.MainModule")
        .Field("duration", &ParticleMainModule::duration)
        .Field("loop", &ParticleMainModule::loop)
        .Field("playOnAwake", &ParticleMainModule::playOnAwake)
        .Field("startColor", &ParticleMainModule::startColor)
        .Field("startSize", &ParticleMainModule::startSize)
        .Field("startSpeed", &ParticleMainModule::startSpeed)
        .Field("startLifetime", &ParticleMainModule::startLifetime)
        .Field("maxParticles", &ParticleMainModule::maxParticles)
        .Field("simulationSpace", &ParticleMainModule::simulationSpace)
        .Field("gravityModifier", &ParticleMainModule::gravityModifier)
        .Field("endAlpha", &ParticleMainModule::endAlpha);
    module.Enum<ParticleSystemShapeType>("Engine.ParticleSystemShapeType")
        .Value("None", ParticleSystemShapeType::None)
        .Value("Cone", ParticleSystemShapeType::Cone);
    module.Struct<ParticleShapeModule>("Engine.ParticleSystem.ShapeModule")
        .Field("shapeType", &ParticleShapeModule::shapeType)
        .Field("angle", &ParticleShapeModule::angle)
        .Field("radius", &ParticleShapeModule::radius);
    module.Struct<ParticleEmissionModule>("Engine.ParticleSystem.EmissionModule")
        .Field("enabled", &ParticleEmissionModule::enabled)
        .Field("rateOverTime", &ParticleEmissionModule::rateOverTime)
        .Field("rateOverDistance", &ParticleEmissionModule::rateOverDistance);
    // Only the settings are marked Stored. Running state such as the live particles, the cycle
    // time and the random stream is not described as fields, while isPlaying and particleCount are
    // bound through their getters alone.
    ComponentClass<ParticleSystem>(module, "Engine.ParticleSystem")
        .Base<Component>()
        .Field("main", &ParticleSystem::main_, Reflect::Private | Reflect::Stored)
        .Field("emission", &ParticleSystem::emission_, Reflect::Private | Reflect::Stored)
        .Field("shape", &ParticleSystem::shape_, Reflect::Private | Reflect::Stored)
        .Field("randomSeed", &ParticleSystem::randomSeed_, Reflect::Private | Reflect::Stored)
        .Property("isPlaying", &ParticleSystem::isPlaying)
        .Property("particleCount", &ParticleSystem::particleCount)
        .Method("Play", &ParticleSystem::Play)
        .Method("Pause", &ParticleSystem::Pause)
        .Method("Emit", &ParticleSystem::Emit);
}

// These three fields are bound without flags, unlike the particle system's, which are marked
// Private and Stored.
void ParticleAttractor::DescribeType(Reflect::Module& module) {
    ComponentClass<ParticleAttractor>(module, "Engine.ParticleAttractor")
        .Base<Component>()
        .Field("target", &ParticleAttractor::target)
        .Field("strength", &ParticleAttractor::strength)
        .Field("killRadius", &ParticleAttractor::killRadius);
}

// A new particle component needs its DescribeType called here to be described along with the
// others.
void RegisterParticleTypes(Reflect::Module& engine) {
    ParticleSystem::DescribeType(engine);
    ParticleAttractor::DescribeType(engine);
    ParticleSystemRenderer::DescribeType(engine);
}

}  // namespace Engine
