/*
 * Poses the node's own transform from an effect's progress, by fixed start and end values or
 * between two other transforms. Initialize caches the transform where the class overrides it, and
 * SetNormalizedTime blends the ends and writes the result outright, so whatever else sets the same
 * position, angles or scale is overwritten at each pose. The blend between two transforms clamps
 * its progress; the others extrapolate.
 */
#include "forms/effects/gui_effect_transforms.h"

#include <algorithm>

#include "engine/core/component_factory.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/math/quaternion.h"
#include "engine/reflect/module.h"

namespace Corvel::Effects {

namespace {

constexpr auto kEditor = Engine::Reflect::Private | Engine::Reflect::Stored;

template <typename V>
V LerpUnclamped(const V& from, const V& to, float t) {
    // Beyond 0 to 1 it runs past the ends: from 0 to 100, a t of 1.1 gives 110 and a t of -0.1
    // gives -10.
    return from + (to - from) * t;
}

}  // namespace

bool GUIEffectMoving::Initialize() {
    _transform = &transform();
    return true;
}

void GUIEffectMoving::SetNormalizedTime(float time) {
    // Local space, so the motion follows the parent when that moves.
    if (_transform) _transform->set_localPosition(LerpUnclamped(_startLocalPosition, _endLocalPosition, time));
}

bool GUIEffectRotating::Initialize() {
    _transform = &transform();
    return true;
}

void GUIEffectRotating::SetNormalizedTime(float time) {
    // The angles blend as plain numbers per axis, not by the shortest turn: from 350 to 10 the
    // halfway angle is 180. To turn the short way, give the end as 370. Spans of more than a full
    // turn work for the same reason.
    if (_transform) _transform->set_localEulerAngles(LerpUnclamped(_startLocalAngles, _endLocalAngles, time));
}

bool GUIEffectScaling::Initialize() {
    _transform = &transform();
    return true;
}

void GUIEffectScaling::SetNormalizedTime(float time) {
    if (_transform) _transform->set_localScale(LerpUnclamped(_startLocalScale, _endLocalScale, time));
}

bool GUIEffectTransformLerp::Initialize() {
    _transform = &transform();
    // Both ends are required; with either one missing the effect reports that it cannot be used.
    return _from && _to;
}

void GUIEffectTransformLerp::SetNormalizedTime(float time) {
    // The ends may have been destroyed since initialisation.
    if (!_transform || !_from || !_to) return;
    const float t = std::clamp(time, 0.0f, 1.0f);
    // The ends are read afresh on each pose, so the node follows them if they move. Position and
    // rotation are in world space but scale is local, so under differently scaled parents the
    // node's visible size may differ from that of the ends.
    _transform->set_position(LerpUnclamped(_from->position(), _to->position(), t));
    _transform->set_localScale(LerpUnclamped(_from->localScale(), _to->localScale(), t));
    // Blends the orientations themselves, unlike the angle-by-angle blend of the rotating effect.
    _transform->set_rotation(Engine::Quaternion::Lerp(_from->rotation(), _to->rotation(), t));
}

void GUIEffectUIMoving::SetNormalizedTime(float time) {
    // The transform is looked up on each pose and not cached; on a node whose transform is not a
    // RectTransform the cast yields null and nothing is moved.
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(&transform())) {
        rect->set_anchoredPosition(LerpUnclamped(_startAnchorPosition, _endAnchorPosition, time));
    }
}

void GUIEffectMoving::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectMoving;
    Engine::ComponentClass<T>(module, "Corvel.Effects.GUIEffectMoving")
        .Base<GUIEffect>()
        .Field("_startLocalPosition", &T::_startLocalPosition, kEditor)
        .Field("_endLocalPosition", &T::_endLocalPosition, kEditor)
        .Field("_transform", &T::_transform, kEditor)
        .Property("startLocalPosition", &T::startLocalPosition, &T::set_startLocalPosition)
        .Property("endLocalPosition", &T::endLocalPosition, &T::set_endLocalPosition);
}

void GUIEffectRotating::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectRotating;
    Engine::ComponentClass<T>(module, "Corvel.Effects.GUIEffectRotating")
        .Base<GUIEffect>()
        .Field("_startLocalAngles", &T::_startLocalAngles, kEditor)
        .Field("_endLocalAngles", &T::_endLocalAngles, kEditor)
        .Field("_transform", &T::_transform, kEditor);
}

void GUIEffectScaling::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectScaling;
    Engine::ComponentClass<T>(module, "Corvel.Effects.GUIEffectScaling")
        .Base<GUIEffect>()
        .Field("_startLocalScale", &T::_startLocalScale, kEditor)
        .Field("_endLocalScale", &T::_endLocalScale, kEditor)
        .Field("_transform", &T::_transform, kEditor);
}

void GUIEffectTransformLerp::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectTransformLerp;
    Engine::ComponentClass<T>(module, "Corvel.Effects.GUIEffectTransformLerp")
        .Base<GUIEffect>()
        .Field("_from", &T::_from, kEditor)
        .Field("_to", &T::_to, kEditor)
        .Field("_transform", &T::_transform, kEditor);
}

void GUIEffectUIMoving::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectUIMoving;
    Engine::ComponentClass<T>(module, "Corvel.Effects.GUIEffectUIMoving")
        .Base<GUIEffect>()
        .Field("_startAnchorPosition", &T::_startAnchorPosition, kEditor)
        .Field("_endAnchorPosition", &T::_endAnchorPosition, kEditor);
}

}  // namespace Corvel::Effects
