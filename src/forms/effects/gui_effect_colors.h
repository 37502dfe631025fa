#pragma once

#include "engine/canvas/canvas_graphic.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "forms/effects/gui_effect_base.h"

namespace Corvel::Effects {

// Blends two colours per channel, unclamped, and hands the result to SetColor.
class GUIEffectColorBase : public GUIEffect {
public:
    using GUIEffect::SetNormalizedTime;

    Engine::Color _from = Engine::Color::white;
    Engine::Color _to = Engine::Color::white;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void SetNormalizedTime(float time) override;
    virtual void SetColor(const Engine::Color& color) = 0;
};

// Colours the sprite renderer of its node.
class GUIEffectSpriteColor : public GUIEffectColorBase {
public:
    using GUIEffectColorBase::SetNormalizedTime;

    Engine::Ref<Engine::SpriteRenderer> _component;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Initialize() override;
    void SetColor(const Engine::Color& color) override;
};

// Colours the canvas graphic of its node; the graphic keeps its own alpha unless
// `changeAlpha`.
class GUIEffectUIColor : public GUIEffectColorBase {
public:
    using GUIEffectColorBase::SetNormalizedTime;

    bool changeAlpha = false;
    Engine::Ref<Engine::CanvasGraphic> _graphic;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Initialize() override;
    void SetColor(const Engine::Color& color) override;
};

}  // namespace Corvel::Effects

namespace Corvel {

// Blends two colours clamped to the two ends and hands the result to SetCurrentColor.
class GUIEffectColor : public Effects::GUIEffect {
public:
    using Effects::GUIEffect::SetNormalizedTime;

    Engine::Color startColor = Engine::Color::white;
    Engine::Color endColor = Engine::Color::white;

    virtual Engine::Color GetCurrentColor() = 0;
    virtual void SetCurrentColor(const Engine::Color& color) = 0;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void SetNormalizedTime(float time) override;
};

// Colours a renderer's material: the shared one when `shared` (every renderer using it
// changes), else the renderer's own copy.
class GUIEffectColorRenderer : public GUIEffectColor {
public:
    using GUIEffectColor::SetNormalizedTime;

    // The node's own renderer when unset.
    Engine::Ref<Engine::Renderer> target;
    bool shared = false;

    Engine::Color GetCurrentColor() override;
    void SetCurrentColor(const Engine::Color& color) override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Initialize() override;

private:
    Engine::Ref<Engine::Material> Material() const;
};

}  // namespace Corvel
