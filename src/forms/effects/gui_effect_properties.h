/*
 * Declares effects that pose an animation clip or drive a bound property from an effect's
 * progress. Each class overrides the same two protected hooks: Initialize prepares the target and
 * reports success, and SetNormalizedTime applies one progress value. The using-declaration in each
 * class is needed because the override would otherwise hide the base's other overloads of that
 * name. Targets and end values are plain public fields, read again on each pose, so changing an
 * end value shows at the next one.
 */
#pragma once

#include "binding/delegates/property_delegate.h"
#include "engine/core/animation.h"
#include "engine/core/animation_clip.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "forms/effects/gui_effect_colors.h"

namespace Corvel::Effects {

// Poses an animation at the fraction of its clip: `_animation`, else the first animation on
// its node or below; `_customClip`, else that animation's default clip.
class GUIEffectAnimation : public GUIEffect {
public:
    using GUIEffect::SetNormalizedTime;

    // Optional; when empty, the animation's own clip is used.
    Engine::Ref<Engine::AnimationClip> _customClip;
    // May be left empty: Initialize then fills it from the node or its children.
    Engine::Ref<Engine::Animation> _animation;
    // The clip in use, overwritten by each Initialize, so setting it by hand does not last.
    Engine::Ref<Engine::AnimationClip> _clip;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Initialize() override;
    void SetNormalizedTime(float time) override;
};

}  // namespace Corvel::Effects

// Effects that write through a bound property.
namespace Corvel::Effects::Binding {

// Supplies only the binding and the final write; the base hands it a finished colour through
// SetColor.
class GUIEffectColorProperty : public GUIEffectColorBase {
public:
    using GUIEffectColorBase::SetNormalizedTime;

    Delegates::PropertyDelegate _colorProperty;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Initialize() override;
    void SetColor(const Engine::Color& color) override;
};

// Writes whether the time has reached `_enabledFrom` (inverted by `_inverse`), only when
// the property holds the other value.
class GUIEffectBoolProperty : public GUIEffect {
public:
    using GUIEffect::SetNormalizedTime;

    Delegates::PropertyDelegate _propertyDelegate;
    bool _inverse = false;
    // Inclusive: a time equal to this value counts as reached.
    float _enabledFrom = 0.5f;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Initialize() override;
    void SetNormalizedTime(float time) override;
};

// Blends a float property in a straight line from `_from` to `_to`, without a curve. `_from` may
// be the larger one, which makes the value fall as time grows.
class GUIEffectLerpProperty : public GUIEffect {
public:
    using GUIEffect::SetNormalizedTime;

    Delegates::PropertyDelegate _propertyDelegate;
    float _from = 0.0f;
    float _to = 1.0f;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Initialize() override;
    void SetNormalizedTime(float time) override;
};

// One curve per axis.
class GUIEffectVector2Property : public GUIEffect {
public:
    using GUIEffect::SetNormalizedTime;

    Delegates::PropertyDelegate _propertyDelegate;
    Engine::Vector2 _from = Engine::Vector2::zero;
    Engine::Vector2 _to = Engine::Vector2::one;
    // A straight line from (0, 0) to (1, 1) returns the time unchanged, so by default the effect
    // is a plain linear blend.
    Engine::AnimationCurve _xCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    Engine::AnimationCurve _yCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

    // (to − from) × curve(percent) + from.
    static float Lerp(float from, float to, const Engine::AnimationCurve& curve, float percent);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Initialize() override;
    void SetNormalizedTime(float time) override;
};

// The three-axis counterpart of the Vector2 effect, with a curve for each axis.
class GUIEffectVector3Property : public GUIEffect {
public:
    using GUIEffect::SetNormalizedTime;

    Delegates::PropertyDelegate _propertyDelegate;
    Engine::Vector3 _from = Engine::Vector3::zero;
    Engine::Vector3 _to = Engine::Vector3::one;
    Engine::AnimationCurve _xCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    Engine::AnimationCurve _yCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    Engine::AnimationCurve _zCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

    // Forwards to the Vector2 effect, so both types share one formula; a change there alters this
    // one as well.
    static float Lerp(float from, float to, const Engine::AnimationCurve& curve, float percent) {
        return GUIEffectVector2Property::Lerp(from, to, curve, percent);
    }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Initialize() override;
    void SetNormalizedTime(float time) override;
};

}  // namespace Corvel::Effects::Binding

namespace Corvel {

// Writes `_multiplier` × the time to a float property.
class GUIEffectProperty : public Effects::GUIEffect {
public:
    using Effects::GUIEffect::SetNormalizedTime;

    Delegates::PropertyDelegate _propertyDelegate;
    // The value written at time 1; at time 0 the property gets 0 whatever this is.
    float _multiplier = 1.0f;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Initialize() override;
    void SetNormalizedTime(float time) override;
};

}  // namespace Corvel
