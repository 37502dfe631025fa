#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bike/bike_items.h"
#include "core/jobs/update_mode.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "forms/gui_view.h"

namespace Engine {
class Camera;
class Transform;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

// A camera that eases its position, rotation, local scale and field of view towards the
// targets the current camera mode writes, each by a spring of its own strength.
class SmoothCamera : public Engine::Behaviour {
public:
    UpdateMode updateMode = UpdateMode::Frame;
    bool unscaledTime = false;
    bool immediateMode = false;
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::Transform> positionTransform;
    Engine::Ref<Engine::Transform> rotationTransform;
    Engine::Ref<Engine::Transform> scaleTransform;
    Engine::Vector3 targetPosition;
    // World Euler angles, degrees.
    Engine::Vector3 targetRotation;
    Engine::Vector3 targetScale{1.0f, 1.0f, 1.0f};
    float targetFOV = 60;
    float moveStrength = 8;
    float rotateStrength = 8;
    float scaleStrength = 8;
    float fovStrength = 8;

    // The whole milliseconds of a step: dt (at most 1 s) × 1000, rounded half to even.
    static int32_t SpringSteps(float deltaTime);
    // The part of the gap a spring of `strength` closes in a step of `deltaTime`.
    static float SpringFraction(float strength, float deltaTime);

    // One eased step of `deltaTime` seconds.
    void UpdateCamera(float deltaTime);
    // Stands on the targets at once.
    void UpdateCameraImmediate();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    Engine::Routine C_UpdateCamera();
    // False, with one warning, without a camera.
    bool Ready();

    bool _warnedCamera = false;
};

// Writes the smoothed camera's targets.
class CameraMode : public Engine::Behaviour {
public:
    float fov = 60;
    // The targets are applied at once every frame.
    bool immediateUpdate = false;

    virtual void UpdateCamera(SmoothCamera& camera) = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The node's own pose.
class CameraModePoint : public CameraMode {
public:
    void UpdateCamera(SmoothCamera& camera) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// An orbit round the node at `radius`, turned by `x` (about Y) and `y` (about X).
class CameraModeRotateAround : public CameraMode {
public:
    float radius = 0;
    Engine::Vector3 deltaPosition;
    float x = 0;
    float y = 0;

    void UpdateCamera(SmoothCamera& camera) override;
    void ResetRotation() {
        x = 0;
        y = 0;
    }

    static void DescribeType(Engine::Reflect::Module& module);
};

// One framing per part type, taken from the modes under this node.
class CameraModeBikePart : public CameraMode {
public:
    struct PartTypePoint {
        Engine::Ref<BikePartType> partType;
        Engine::Ref<CameraMode> cameraMode;

        static void DescribeType(Engine::Reflect::Module& module);
    };

    std::vector<PartTypePoint> points;
    Engine::Ref<CameraMode> currentMode;

    // Delegates to currentMode; nothing without one, and nothing (one error) when the
    // chain of part-type modes comes back to a mode already in the call.
    void UpdateCamera(SmoothCamera& camera) override;
    void SetCurrentPartType(const Engine::Ref<BikePartType>& partType);
    void ClearCurrentPoint();
    // One point per part type item, in registry order: the first active mode under this
    // node (depth first, this node included but never this mode) whose node name contains
    // the type's name, ignoring case.
    void FindPoints();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    bool _cycleReported = false;
};

// The current camera mode, which writes the smoothed camera's targets every frame.
class CameraModeManager : public Engine::Behaviour {
public:
    Engine::Ref<SmoothCamera> smoothCamera;
    Engine::Ref<CameraMode> currentMode;
    // The active camera modes of the loaded scenes at creation, in hierarchy order; taken
    // again at the first frame, as a scene's modes only count as active once it has loaded.
    std::vector<Engine::Ref<CameraMode>> cameraModes;

    static CameraModeManager* instance() { return _instance.get(); }
    static void ResetInstance() { _instance = {}; }

    void UpdateCamera();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void Start() override { FindCameraModes(); }
    void Update() override { UpdateCamera(); }
    void OnDestroy() override;

private:
    void FindCameraModes();

    static inline Engine::Ref<CameraModeManager> _instance;
};

// Makes the camera mode on its node the current one; a switch to or from an immediate
// activation is a cut.
class CameraModeActivation : public Engine::Behaviour {
public:
    bool immediate = false;

    void Activate();
    bool CheckImmediateChange() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Drags turn the named orbit mode about the vertical axis.
class GUIVewCameraAround : public Forms::GUIView {
public:
    std::string cameraModeName;
    Engine::Vector2 speed{1.0f, 1.0f};

    void OnDrag(Engine::Vector2 delta);
    const Engine::Ref<CameraModeRotateAround>& cameraMode() const { return _mode; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;

private:
    Engine::Ref<CameraModeRotateAround> _mode;
};

}  // namespace Corvel::Brolt
