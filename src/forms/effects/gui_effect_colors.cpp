/*
 * Turns an effect's curved time into a colour and writes it to a sprite renderer, a canvas graphic
 * or a material. The two abstract bases do the blending, and their subclasses find the component
 * in Initialize, which must succeed before a pose gets this far. The bases differ when a curve
 * leaves 0 to 1: the first carries the colour past its ends, the second holds it there.
 */
#include "forms/effects/gui_effect_colors.h"

#include <algorithm>

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "engine/render/material.h"

namespace Corvel {

namespace {

constexpr auto kEditor = Engine::Reflect::Private | Engine::Reflect::Stored;

}  // namespace

namespace Effects {

// A channel going from 0.2 to 0.6 reaches 0.8 at a curved time of 1.5.
void GUIEffectColorBase::SetNormalizedTime(float time) { SetColor(Engine::Color::LerpUnclamped(_from, _to, time)); }

// False when the node has no sprite renderer; the lookup is then repeated at the next time set, so
// one added later is found.
bool GUIEffectSpriteColor::Initialize() {
    _component = sceneNode().GetComponent<Engine::SpriteRenderer>();
    return static_cast<bool>(_component);
}

void GUIEffectSpriteColor::SetColor(const Engine::Color& color) {
    // Success is remembered even if the component goes away later, so the handle is tested at each
    // pose.
    if (_component) _component->set_color(color);
}

bool GUIEffectUIColor::Initialize() {
    _graphic = sceneNode().GetComponent<Engine::CanvasGraphic>();
    return static_cast<bool>(_graphic);
}

void GUIEffectUIColor::SetColor(const Engine::Color& color) {
    if (!_graphic) return;
    Engine::Color value = color;
    // Read from the graphic at each pose, so a fade run by other code is not overwritten by the
    // blend's alpha.
    if (!changeAlpha) value.a = _graphic->color().a;
    _graphic->set_color(value);
}

void GUIEffectColorBase::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectColorBase;
    Engine::ComponentClass<T>(module, "Corvel.Effects.GUIEffectColorBase")
        .Base<GUIEffect>()
        .Field("_from", &T::_from, kEditor)
        .Field("_to", &T::_to, kEditor);
}

void GUIEffectSpriteColor::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectSpriteColor;
    Engine::ComponentClass<T>(module, "Corvel.Effects.GUIEffectSpriteColor")
        .Base<GUIEffectColorBase>()
        .Field("_component", &T::_component, kEditor);
}

void GUIEffectUIColor::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectUIColor;
    Engine::ComponentClass<T>(module, "Corvel.Effects.GUIEffectUIColor")
        .Base<GUIEffectColorBase>()
        .Field("changeAlpha", &T::changeAlpha)
        .Field("_graphic", &T::_graphic, kEditor);
}

}  // namespace Effects

void GUIEffectColor::SetNormalizedTime(float time) {
    // The base class clamps the time before the curve, not after it, so a curve value of 1.2 has
    // to be cut to 1 here.
    SetCurrentColor(Engine::Color::LerpUnclamped(startColor, endColor, std::clamp(time, 0.0f, 1.0f)));
}

bool GUIEffectColorRenderer::Initialize() {
    // An assigned target is kept, even one on another node. Clearing it after setup does not bring
    // this lookup back.
    if (!target) target = sceneNode().GetComponent<Engine::Renderer>();
    return static_cast<bool>(target);
}

Engine::Ref<Engine::Material> GUIEffectColorRenderer::Material() const {
    if (!target) return {};
    // Chosen anew at each call, so a change of target or shared acts from the next pose.
    return shared ? target->sharedMaterial() : target->material();
}

Engine::Color GUIEffectColorRenderer::GetCurrentColor() {
    const Engine::Ref<Engine::Material> material = Material();
    // White stands in when there is no target or it has no material.
    return material ? material->color() : Engine::Color::white;
}

void GUIEffectColorRenderer::SetCurrentColor(const Engine::Color& color) {
    if (const Engine::Ref<Engine::Material> material = Material()) material->set_color(color);
}

void GUIEffectColor::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectColor;
    Engine::ComponentClass<T>(module, "Corvel.GUIEffectColor")
        .Base<Effects::GUIEffect>()
        .Field("startColor", &T::startColor)
        .Field("endColor", &T::endColor);
}

void GUIEffectColorRenderer::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectColorRenderer;
    Engine::ComponentClass<T>(module, "Corvel.GUIEffectColorRenderer")
        .Base<GUIEffectColor>()
        .Field("target", &T::target)
        .Field("shared", &T::shared);
}

}  // namespace Corvel
