/*
 * Keeps an orbit camera's state in a few plain fields (pivot position, distance and the angles x
 * and y) and turns them into node poses once a frame. Drags, the idle turn, timed transitions and
 * jumps to a point write only those fields; UpdateTransforms alone wraps and clamps the angles and
 * moves the pivot and the camera. While a transition runs, blocked is set and the view leaves the
 * angles alone, because the transition would overwrite them on its next step.
 */
#include "screens/garage/customization_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/reflect/module.h"
#include "utility/values/math_utils.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;
using Corvel::Utils::MathUtils;

// Wraps the difference into one turn, then folds the upper half to negative. From 350 to 10 the
// difference is -340, the floor is -1 and the result 20; from 10 to 350 it is 340, folded to -20.
float DeltaAngle(float a, float b) {
    float d = (b - a) - 360.0f * std::floor((b - a) / 360.0f);
    // Rounding can leave a tiny negative difference at a full 360; the clamp lets that through and
    // the fold below makes it 0.
    d = std::clamp(d, 0.0f, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360, which UpdateTransforms normalizes
// later.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * t; }

// With a time of 0 the fields already hold the default point when Awake returns. Without a default
// point the authored field values stand.
void CustomizationCamera::Awake() {
    if (defaultCameraPosition) SetPoint(defaultCameraPosition, 0.0f);
}

void CustomizationCamera::UpdateTransforms() {
    Engine::Transform& pivot = transform();
    pivot.set_position(position);
    // The angles are wrapped before the clamp so that whole extra turns do not count against the
    // limits. The result goes back into the fields, so dragging past a limit builds up no hidden
    // excess. Limits left at 0 and 0 pin the angle to 0, and std::clamp needs each minimum to be
    // no greater than its maximum.
    y = std::clamp(MathUtils::NormalizeAngle(y), minY, maxY);
    x = std::clamp(MathUtils::NormalizeAngle(x), minX, maxX);
    // The field x turns about Y and the field y about Z, which is why points are read through
    // euler.y and euler.z.
    pivot.set_rotation(Engine::Quaternion::Euler(0.0f, x, y));
    Engine::Transform* camera = cameraTransform.get();
    if (camera == nullptr) return;
    if (cameraAxis.sqrMagnitude() == 0.0f) {
        // No direction to look along: the authored pose stays.
        if (!_warnedAxis) {
            _warnedAxis = true;
            Engine::Log::Warning("Camera axis is zero", Engine::Ref<Engine::Object>(this));
        }
        return;
    }
    camera->set_localRotation(Engine::Quaternion::LookRotation(cameraAxis, Engine::Vector3::up));
    // The camera backs away against its viewing direction: axis (-1, 0, 0) with distance 5 puts it
    // at (5, 0, 0), looking back at the pivot. The axis is not normalized, so its length scales
    // the distance.
    camera->set_localPosition(cameraAxis * -distance);
}

void CustomizationCamera::SetPoint(const Engine::Ref<CustomizationCameraPoint>& point, float time) {
    StopAllRoutines();
    if (!point) return;
    StartRoutine(C_SetPoint(point, time));
}

// The point comes by value because the routine outlives the call that started it; a reference
// parameter could dangle after the first yield.
Engine::Routine CustomizationCamera::C_SetPoint(Engine::Ref<CustomizationCameraPoint> point, float time) {
    blocked = true;
    // The targets are taken at the start: the point may move or go away meanwhile.
    const Engine::Transform& pointTransform = point->transform();
    const Engine::Vector3 euler = pointTransform.eulerAngles();
    const float tx = MathUtils::NormalizeAngle(euler.y);
    const float ty = MathUtils::NormalizeAngle(euler.z);
    const float tDistance = point->distance;
    const Engine::Vector3 tPosition = pointTransform.position();
    const float startX = x;
    const float startY = y;
    const float startDistance = distance;
    const Engine::Vector3 startPosition = transform().position();
    const float startTime = Engine::Time::time();
    const float endTime = startTime + time;
    // With a time of 0 the start and end are equal, so the loop is skipped and the code below
    // lands on the target.
    while (Engine::Time::time() < endTime) {
        const float now = Engine::Time::time();
        const float t = endTime == startTime ? 0.0f : std::clamp((now - startTime) / (endTime - startTime), 0.0f, 1.0f);
        // These steps write only the fields; the per-frame UpdateTransforms poses the nodes. From
        // 350 to 10, a quarter of the way gives 355.
        x = LerpAngle(startX, tx, t);
        y = LerpAngle(startY, ty, t);
        distance = startDistance + (tDistance - startDistance) * t;
        position = Engine::Vector3::LerpUnclamped(startPosition, tPosition, t);
        co_yield nullptr;
    }
    // The loop stops once the end time is reached, without a step for the end itself, so the exact
    // targets are set here.
    x = tx;
    y = ty;
    distance = tDistance;
    position = tPosition;
    // Posing the nodes here makes a zero-time move take effect within the call instead of at the
    // next Update.
    UpdateTransforms();
    blocked = false;
}

// Raw Euler angles go into the fields; the next UpdateTransforms wraps and clamps them, and until
// then no node moves.
void CustomizationCamera::TakePoint(const CustomizationCameraPoint& point) {
    const Engine::Transform& pointTransform = point.transform();
    const Engine::Vector3 euler = pointTransform.eulerAngles();
    position = pointTransform.position();
    x = euler.y;
    y = euler.z;
    distance = point.distance;
}

void CustomizationCamera::SetPointImmidiate(const Engine::Ref<CustomizationCameraPoint>& point) {
    StopAllRoutines();
    if (point) TakePoint(*point);
    // A stopped transition does not reach its own unblocking line, so input is given back here.
    blocked = false;
}

void CustomizationCamera::Reset() {
    if (const CustomizationCameraPoint* point = defaultCameraPosition.get()) TakePoint(*point);
}

void GUIViewCustomizationCamera::OnShow() {
    // Backdating the last touch lets the idle turn begin without waiting: with a delay of 3 at
    // time 10, the gap is 13.
    _touchTime = -autoRotationDelay;
    _camera = Engine::Ref<CustomizationCamera>(Engine::SceneManager::FindObjectOfType<CustomizationCamera>());
    GUIViewDataSource::OnShow();
}

void GUIViewCustomizationCamera::OnDrag(Engine::Vector2 delta) {
    CustomizationCamera* camera = _camera.get();
    // A drag ignored here does not restart the idle delay either.
    if (camera == nullptr || camera->blocked) return;
    camera->x += delta.x * speed.x;
    camera->y += delta.y * speed.y;
    _touchTime = Engine::Time::time();
}

void GUIViewCustomizationCamera::UpdateAutoRotation() {
    if (!showed()) return;
    CustomizationCamera* camera = _camera.get();
    if (camera == nullptr || camera->blocked) return;
    if (Engine::Time::time() - _touchTime > autoRotationDelay) {
        // The idle speed is per second and is scaled by the frame time, while a drag is already a
        // distance and is not.
        const float dt = Engine::Time::deltaTime();
        camera->x += autoSpeed.x * dt;
        camera->y += autoSpeed.y * dt;
    }
}

void CustomizationCameraPoint::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<CustomizationCameraPoint>(module, "Corvel.Brolt.CustomizationCameraPoint")
        .Base<Engine::Behaviour>()
        .Field("distance", &CustomizationCameraPoint::distance);
}

void CustomizationCamera::DescribeType(Reflect::Module& module) {
    using T = CustomizationCamera;
    // The spelled-out signature picks the two-argument SetPoint; the overload using defaultTime is
    // not registered.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.CustomizationCamera")
        .Base<Engine::Behaviour>()
        .Field("cameraTransform", &T::cameraTransform)
        .Field("cameraAxis", &T::cameraAxis)
        .Field("defaultCameraPosition", &T::defaultCameraPosition)
        .Field("defaultTime", &T::defaultTime)
        .Field("position", &T::position)
        .Field("distance", &T::distance)
        .Field("x", &T::x)
        .Field("y", &T::y)
        .Field("minX", &T::minX)
        .Field("maxX", &T::maxX)
        .Field("minY", &T::minY)
        .Field("maxY", &T::maxY)
        .Field("blocked", &T::blocked)
        .Method<void(const Engine::Ref<CustomizationCameraPoint>&, float)>("SetPoint", &T::SetPoint)
        .Method("SetPointImmidiate", &T::SetPointImmidiate)
        .Method("Reset", &T::Reset)
        .Method("C_SetPoint", &T::C_SetPoint, Reflect::Private);
}

void GUIViewCustomizationCamera::DescribeType(Reflect::Module& module) {
    using T = GUIViewCustomizationCamera;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewCustomizationCamera")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("speed", &T::speed)
        .Field("autoSpeed", &T::autoSpeed)
        .Field("autoRotationDelay", &T::autoRotationDelay)
        .Method("OnDrag", &T::OnDrag);
}

}  // namespace Corvel::Brolt
