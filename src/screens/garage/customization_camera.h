#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine {
class Transform;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

// An authored stand of the orbit camera: the node's world position is the pivot, its world
// yaw (about Y) and its world angle about Z are the two angles.
class CustomizationCameraPoint : public Engine::Behaviour {
public:
    float distance = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The orbit camera: a pivot node turned by two clamped angles, with the camera on a child
// at `distance` along `cameraAxis`, moved between points by timed transitions.
class CustomizationCamera : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> cameraTransform;
    Engine::Vector3 cameraAxis{-1.0f, 0.0f, 0.0f};
    Engine::Ref<CustomizationCameraPoint> defaultCameraPosition;
    float defaultTime = 0;
    Engine::Vector3 position;
    float distance = 0;
    float x = 0;
    float y = 0;
    float minX = 0;
    float maxX = 0;
    float minY = 0;
    float maxY = 0;
    bool blocked = false;

    // Stops a running transition and eases to the point over `time` seconds of game time;
    // a time of 0 ends inside the call.
    void SetPoint(const Engine::Ref<CustomizationCameraPoint>& point, float time);
    void SetPoint(const Engine::Ref<CustomizationCameraPoint>& point) { SetPoint(point, defaultTime); }
    // Stops a running transition and stands on the point, unblocked.
    void SetPointImmidiate(const Engine::Ref<CustomizationCameraPoint>& point);
    // Takes the default point's values without stopping a transition.
    void Reset();
    // Places the pivot and the camera from the fields (the per-frame work).
    void UpdateTransforms();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void Update() override { UpdateTransforms(); }

private:
    Engine::Routine C_SetPoint(Engine::Ref<CustomizationCameraPoint> point, float time);
    void TakePoint(const CustomizationCameraPoint& point);

    bool _warnedAxis = false;
};

// Drags on the screen turn the orbit camera; left alone, it turns by `autoSpeed`.
class GUIViewCustomizationCamera : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Vector2 speed{1.0f, 1.0f};
    Engine::Vector2 autoSpeed{0.0f, 0.0f};
    float autoRotationDelay = 3;

    void OnDrag(Engine::Vector2 delta);
    const Engine::Ref<CustomizationCamera>& customizationCamera() const { return _camera; }
    float touchTime() const { return _touchTime; }
    // The idle turn, once per frame.
    void UpdateAutoRotation();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;
    void Update() override { UpdateAutoRotation(); }

private:
    Engine::Ref<CustomizationCamera> _camera;
    float _touchTime = 0;
};

// The shortest turn from a to b, taken by the fraction t.
float LerpAngle(float a, float b, float t);
// The signed shortest angle from a to b, in (-180, 180].
float DeltaAngle(float a, float b);

}  // namespace Corvel::Brolt
