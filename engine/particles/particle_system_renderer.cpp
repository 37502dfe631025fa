/*
 * Turns the live particles of the system on the same node into instances appended to the frame's
 * shared list, and fits the draw's bounds around them. With no system or no particles it returns
 * false before it touches either the frame or the draw.
 */
#include "engine/particles/particle_system_renderer.h"

#include <algorithm>

#include "engine/core/component_factory.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/reflect/module.h"
#include "engine/render/render_backend.h"

namespace Engine {

bool ParticleSystemRenderer::AppendDrawn(RenderFrame& frame, RendererDraw& draw) const {
    const ParticleSystem* system = GetComponent<ParticleSystem>();
    if (system == nullptr || system->particles().empty()) return false;
    const bool local = system->main().simulationSpace == ParticleSystemSimulationSpace::Local;
    const Transform& t = transform();
    // Inverted on purpose, so that the first particle replaces both corners. The empty case has
    // already returned, so this box never reaches the bounds.
    Vector3 low(1e30f, 1e30f, 1e30f);
    Vector3 high(-1e30f, -1e30f, -1e30f);
    for (const ParticleSystem::Particle& p : system->particles()) {
        const Vector3 position = local ? t.TransformPoint(p.position) : p.position;
        frame.instances.push_back(ParticleInstance{position, p.size, p.color});
        const Vector3 half(p.size * 0.5f, p.size * 0.5f, p.size * 0.5f);
        low = Vector3::Min(low, position - half);
        high = Vector3::Max(high, position + half);
    }
    draw.bounds = Bounds((low + high) * 0.5f, high - low);
    // firstInstance must already hold the list's length from before this call: 40 there and 3
    // appended gives 43 - 40 = 3.
    draw.instanceCount = static_cast<int32_t>(frame.instances.size()) - draw.firstInstance;
    return true;
}

void ParticleSystemRenderer::DescribeType(Reflect::Module& module) {
    ComponentClass<ParticleSystemRenderer>(module, "Engine.ParticleSystemRenderer").Base<Renderer>();
}

}  // namespace Engine
