/*
 * Animates a material's alpha by advancing a phase and looking it up on a curve. Awake prepares
 * the speed, start phase, material handle and curve wrapping that Update relies on each frame.
 */
#include "bike/effects/material_custom_alpha.h"

#include "engine/core/component_factory.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/wrap_mode.h"
#include "engine/reflect/module.h"
#include "engine/render/renderer.h"

namespace Corvel::Brolt {

void MaterialCustomAlpha::Awake() {
    _speed = Engine::Random::Range(minSpeed, maxSpeed);
    _currentPercent = Engine::Random::Range(0.0f, 1.0f);
    // The first request makes the renderer's own copy, so the pulse touches this prop only.
    if (Engine::Renderer* renderer = GetComponent<Engine::Renderer>()) _material = renderer->material();
    // The phase grows without limit, so the curve has to fold it back: on the default 0 to 1 line,
    // a phase of 1.3 gives alpha 0.7.
    alpha.set_postWrapMode(Engine::WrapMode::PingPong);
}

void MaterialCustomAlpha::Update() {
    _currentPercent += Engine::Time::deltaTime() * _speed;
    Engine::Material* material = _material.get();
    if (material == nullptr) return;
    // Read afresh each frame so that only alpha is replaced and colour changes made elsewhere
    // survive.
    Engine::Color color = material->color();
    color.a = alpha.Evaluate(_currentPercent);
    material->set_color(color);
}

void MaterialCustomAlpha::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<MaterialCustomAlpha>(module, "Corvel.Brolt.MaterialCustomAlpha")
        .Base<Engine::Behaviour>()
        .Field("alpha", &MaterialCustomAlpha::alpha)
        .Field("minSpeed", &MaterialCustomAlpha::minSpeed)
        .Field("maxSpeed", &MaterialCustomAlpha::maxSpeed);
}

}  // namespace Corvel::Brolt
