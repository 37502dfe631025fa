/*
 * Turns an effect's progress into a pose of an animation clip or into a value written through a
 * bound property. Initialize finds or binds the target and returns whether the effect can work;
 * SetNormalizedTime then maps the progress to a value and writes it at once, without remembering
 * it. Apart from the animation and colour effects, the writers use their delegate unchecked, so
 * Initialize must have succeeded before they run.
 */
#include "forms/effects/gui_effect_properties.h"

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/animation_state.h"
#include "engine/core/application.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "utility/scene/animation_utils.h"

namespace Corvel {

namespace {

constexpr auto kEditor = Engine::Reflect::Private | Engine::Reflect::Stored;

// Binds for T, logging failures only while playing, and wants both read and write.
template <typename T>
bool InitializeReadWrite(Delegates::PropertyDelegate& property) {
    // The order matters: the read and write checks are reached only once binding has succeeded.
    // Reading is required because the bool effect compares before it writes.
    return property.Initialize<T>(Engine::Application::isPlaying()) && property.canRead() && property.canWrite();
}

}  // namespace

namespace Effects {

bool GUIEffectAnimation::Initialize() {
    // An animation that is already assigned wins; the search result is kept in the same field, so
    // a later Initialize searches again only if that reference has become empty.
    if (!_animation) _animation = sceneNode().GetComponentInChildren<Engine::Animation>();
    if (!_animation) return false;
    // Chosen afresh on each Initialize, so a changed custom clip takes effect only after the next
    // one.
    _clip = _customClip ? _customClip : _animation->clip();
    if (!_clip) return false;
    // The effect owns the clip's time: the state must not run on by itself.
    Engine::AnimationState* state = _animation->GetState(_clip->name());
    // The clip must be known to this animation under its name; a custom clip that was not added to
    // it makes the effect unusable.
    if (state == nullptr) return false;
    state->set_speed(0.0f);
    return true;
}

void GUIEffectAnimation::SetNormalizedTime(float time) {
    // Both references are tested on each pose, since either object may be gone by then; the pose
    // is then skipped.
    if (_animation && _clip) Utils::AnimationUtils::SetClipProgress(*_animation, *_clip, time);
}

// `_clip` is registered without the Stored flag, unlike the other two fields, because Initialize
// works it out from them.
void GUIEffectAnimation::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectAnimation;
    Engine::ComponentClass<T>(module, "Corvel.Effects.GUIEffectAnimation")
        .Base<GUIEffect>()
        .Field("_customClip", &T::_customClip, kEditor)
        .Field("_animation", &T::_animation, kEditor)
        .Field("_clip", &T::_clip, Engine::Reflect::Private);
}

namespace Binding {

bool GUIEffectColorProperty::Initialize() { return _colorProperty.Initialize<Engine::Color>(true); }

void GUIEffectColorProperty::SetColor(const Engine::Color& color) {
    // The colour is dropped silently when the property is unbound or read-only, so a failed
    // Initialize does no harm here.
    if (_colorProperty.isInitialized() && _colorProperty.canWrite()) _colorProperty.SetValue<Engine::Color>(color);
}

bool GUIEffectBoolProperty::Initialize() { return InitializeReadWrite<bool>(_propertyDelegate); }

void GUIEffectBoolProperty::SetNormalizedTime(float time) {
    // The `!=` acts as an exclusive or. With `_enabledFrom` 0.5, a time of 0.5 already counts as
    // reached and gives true, or false with `_inverse`; 0.49 gives the opposite.
    const bool wanted = (time >= _enabledFrom) != _inverse;
    // Reading first keeps the setter from running on every step; over a whole pass it normally
    // runs only where the threshold is crossed.
    if (_propertyDelegate.GetValue<bool>() != wanted) _propertyDelegate.SetValue<bool>(wanted);
}

bool GUIEffectLerpProperty::Initialize() {
    return Delegates::PropertyDelegateUtils::SafeInitialize<float>(&_propertyDelegate, true);
}

void GUIEffectLerpProperty::SetNormalizedTime(float time) {
    // The time is not clamped here: from 10 to 20, a time of 0.25 writes 12.5 and a time of 1.2
    // would write 22.
    _propertyDelegate.SetValue<float>(_from + (_to - _from) * time);
}

float GUIEffectVector2Property::Lerp(float from, float to, const Engine::AnimationCurve& curve, float percent) {
    // The curve bends the progress before the blend. From 2 to 6 with a curve value of 0.5 the
    // result is 4; a curve that overshoots to 1.25 gives 7, past the end.
    return (to - from) * curve.Evaluate(percent) + from;
}

bool GUIEffectVector2Property::Initialize() {
    return Delegates::PropertyDelegateUtils::SafeInitialize<Engine::Vector2>(&_propertyDelegate, true);
}

void GUIEffectVector2Property::SetNormalizedTime(float time) {
    // The axes share the time but not the curve, so x and y may move at different rates; both go
    // out in a single write.
    _propertyDelegate.SetValue<Engine::Vector2>(
        Engine::Vector2(Lerp(_from.x, _to.x, _xCurve, time), Lerp(_from.y, _to.y, _yCurve, time)));
}

bool GUIEffectVector3Property::Initialize() {
    return Delegates::PropertyDelegateUtils::SafeInitialize<Engine::Vector3>(&_propertyDelegate, true);
}

void GUIEffectVector3Property::SetNormalizedTime(float time) {
    _propertyDelegate.SetValue<Engine::Vector3>(Engine::Vector3(
        Lerp(_from.x, _to.x, _xCurve, time), Lerp(_from.y, _to.y, _yCurve, time), Lerp(_from.z, _to.z, _zCurve, time)));
}

void GUIEffectColorProperty::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectColorProperty;
    Engine::ComponentClass<T>(module, "Corvel.Effects.Binding.GUIEffectColorProperty")
        .Base<GUIEffectColorBase>()
        .Field("_colorProperty", &T::_colorProperty, kEditor);
}

void GUIEffectBoolProperty::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectBoolProperty;
    Engine::ComponentClass<T>(module, "Corvel.Effects.Binding.GUIEffectBoolProperty")
        .Base<GUIEffect>()
        .Field("_propertyDelegate", &T::_propertyDelegate, kEditor)
        .Field("_inverse", &T::_inverse, kEditor)
        .Field("_enabledFrom", &T::_enabledFrom, kEditor);
}

void GUIEffectLerpProperty::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectLerpProperty;
    Engine::ComponentClass<T>(module, "Corvel.Effects.Binding.GUIEffectLerpProperty")
        .Base<GUIEffect>()
        .Field("_propertyDelegate", &T::_propertyDelegate, kEditor)
        .Field("_from", &T::_from, kEditor)
        .Field("_to", &T::_to, kEditor);
}

void GUIEffectVector2Property::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectVector2Property;
    Engine::ComponentClass<T>(module, "Corvel.Effects.Binding.GUIEffectVector2Property")
        .Base<GUIEffect>()
        .Field("_propertyDelegate", &T::_propertyDelegate, kEditor)
        .Field("_from", &T::_from, kEditor)
        .Field("_to", &T::_to, kEditor)
        .Field("_xCurve", &T::_xCurve, kEditor)
        .Field("_yCurve", &T::_yCurve, kEditor)
        .Method("Lerp", &T::Lerp);
}

void GUIEffectVector3Property::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectVector3Property;
    Engine::ComponentClass<T>(module, "Corvel.Effects.Binding.GUIEffectVector3Property")
        .Base<GUIEffect>()
        .Field("_propertyDelegate", &T::_propertyDelegate, kEditor)
        .Field("_from", &T::_from, kEditor)
        .Field("_to", &T::_to, kEditor)
        .Field("_xCurve", &T::_xCurve, kEditor)
        .Field("_yCurve", &T::_yCurve, kEditor)
        .Field("_zCurve", &T::_zCurve, kEditor)
        .Method("Lerp", &T::Lerp);
}

}  // namespace Binding

}  // namespace Effects

bool GUIEffectProperty::Initialize() { return InitializeReadWrite<float>(_propertyDelegate); }

// Starts from 0 at time 0: a multiplier of 3 gives 1.5 at the halfway point, and a negative one
// runs downwards.
void GUIEffectProperty::SetNormalizedTime(float time) { _propertyDelegate.SetValue<float>(_multiplier * time); }

void GUIEffectProperty::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectProperty;
    Engine::ComponentClass<T>(module, "Corvel.GUIEffectProperty")
        .Base<Effects::GUIEffect>()
        .Field("_propertyDelegate", &T::_propertyDelegate, kEditor)
        .Field("_multiplier", &T::_multiplier, kEditor);
}

}  // namespace Corvel
