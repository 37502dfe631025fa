/*
 * Moves a scene camera toward a target position, rotation, scale and field of view, and lets
 * interchangeable camera modes decide what those targets are. The modes here write targets and
 * leave the real transforms alone; a routine on the smoothing component closes the distance over
 * time, or jumps when told to. The manager passes its current mode the camera to fill in, and an
 * activation component swaps that mode and may force a cut. A cut needs the new targets written
 * before the jump. A drag view turns an orbiting mode by changing its angle, which takes effect
 * when that mode next writes its targets.
 */
#include "screens/garage/camera_modes.h"

#include <algorithm>
#include <cmath>

#include "app/db/db_item.h"
#include "core/jobs/update_mode_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "engine/math/quaternion.h"
#include "engine/reflect/module.h"
#include "engine/render/camera.h"
#include "utility/scene/transform_utils.h"
#include "utility/values/string_utils.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

// Turns a frame time into whole 1 ms spring steps: 0.0166 s gives 17. Anything above one second
// counts as one second, so a long stall yields at most 1000 steps.
int32_t SmoothCamera::SpringSteps(float deltaTime) {
    // Float arithmetic on purpose: 0.5 ms stays an exact half and rounds to 0.
    const float milliseconds = 1000.0f * std::min(deltaTime, 1.0f);
    return static_cast<int32_t>(std::nearbyint(milliseconds));
}

// Gives the share of the remaining distance to cover in this frame, as if n steps of 1 ms had each
// covered k of what was left. With strength 10 and 0.016 s, k is 0.01 and n is 16, so the result
// is 1 - 0.99^16, about 0.149. Two frames of 8 ms leave the same remainder as one of 16 ms.
float SmoothCamera::SpringFraction(float strength, float deltaTime) {
    const int32_t n = SpringSteps(deltaTime);
    // A negative n would make the power exceed 1 and the fraction negative, pushing the camera
    // away from its target.
    if (n <= 0) return 0.0f;
    // Strength 1000 or more gives k = 1, which arrives in a single step; without the upper bound
    // the base of the power would turn negative.
    const float k = std::clamp(0.001f * strength, 0.0f, 1.0f);
    return 1.0f - std::pow(1.0f - k, static_cast<float>(n));
}

// Fills in just the references left empty, so a rig can put position, rotation and scale on
// different nodes and the camera on another. Without a camera the transforms stay as they were,
// and Ready reports it.
void SmoothCamera::Awake() {
    if (!camera) camera = Engine::Ref<Engine::Camera>(sceneNode().GetComponentInChildren<Engine::Camera>(true));
    if (Engine::Camera* found = camera.get()) {
        const Engine::Ref<Engine::Transform> own(&found->transform());
        if (!positionTransform) positionTransform = own;
        if (!rotationTransform) rotationTransform = own;
        if (!scaleTransform) scaleTransform = own;
    }
}

// Earlier routines are stopped first, because a second loop would apply the spring twice per
// frame.
void SmoothCamera::OnEnable() {
    StopAllRoutines();
    StartRoutine(C_UpdateCamera());
}

// Has no end of its own and runs until the routine is stopped. immediateMode is read on each pass,
// so it can be switched while running; the delta time and the wait both follow updateMode and have
// to agree.
Engine::Routine SmoothCamera::C_UpdateCamera() {
    for (;;) {
        if (immediateMode) {
            UpdateCameraImmediate();
        } else {
            UpdateCamera(UpdateModeUtils::GetDeltaTime(updateMode, unscaledTime));
        }
        co_yield UpdateModeUtils::SkipFrame(updateMode);
    }
}

// Guards both update paths, which write through all four references. It is asked on each update,
// so the warning is given once per component rather than every frame.
bool SmoothCamera::Ready() {
    if (camera && positionTransform && rotationTransform && scaleTransform) return true;
    if (!_warnedCamera) {
        _warnedCamera = true;
        Engine::Log::Warning(Engine::Format("No camera for {0}", Utils::TransformUtils::GetPath(transform())),
                             Engine::Ref<Engine::Object>(this));
    }
    return false;
}

void SmoothCamera::UpdateCamera(float deltaTime) {
    if (!Ready()) return;
    // All four new values are worked out before the first write: the transforms may be one node or
    // parent and child, where writing one can change what another reads.
    const Engine::Vector3 position =
        Engine::Vector3::Lerp(positionTransform->position(), targetPosition, SpringFraction(moveStrength, deltaTime));
    // targetRotation holds Euler angles, so it becomes a quaternion first and the blend runs
    // between orientations, not angle by angle.
    const Engine::Quaternion rotation =
        Engine::Quaternion::Slerp(rotationTransform->rotation(), Engine::Quaternion::Euler(targetRotation),
                                  SpringFraction(rotateStrength, deltaTime));
    const float fovNow = camera->fieldOfView();
    // From 60 toward 40 with a fraction of 0.149, this frame gives about 57.
    const float fieldOfView = fovNow + (targetFOV - fovNow) * SpringFraction(fovStrength, deltaTime);
    const Engine::Vector3 scale =
        Engine::Vector3::Lerp(scaleTransform->localScale(), targetScale, SpringFraction(scaleStrength, deltaTime));
    positionTransform->set_position(position);
    rotationTransform->set_rotation(rotation);
    scaleTransform->set_localScale(scale);
    camera->set_fieldOfView(fieldOfView);
}

// Ignores the strengths and the frame time. Besides the routine, the manager and the activation
// call it for cuts; afterwards the spring has no distance left to cover until a target changes.
void SmoothCamera::UpdateCameraImmediate() {
    if (!Ready()) return;
    positionTransform->set_position(targetPosition);
    rotationTransform->set_rotation(Engine::Quaternion::Euler(targetRotation));
    scaleTransform->set_localScale(targetScale);
    camera->set_fieldOfView(targetFOV);
}

// Reads the node's pose anew on each call, so a moving node carries the target along. Position and
// rotation are in world space, scale is local.
void CameraModePoint::UpdateCamera(SmoothCamera& camera) {
    const Engine::Transform& own = transform();
    camera.targetPosition = own.position();
    camera.targetRotation = own.eulerAngles();
    camera.targetScale = own.localScale();
    camera.targetFOV = fov;
}

// Orbits the node: x turns about the vertical axis and y tilts, both applied on top of the node's
// own rotation. The camera looks along dir, so a negative radius places it behind the node, facing
// it, and a positive one in front, facing away.
void CameraModeRotateAround::UpdateCamera(SmoothCamera& camera) {
    const Engine::Transform& own = transform();
    const Engine::Quaternion q = Engine::Quaternion::Euler(y, x, 0.0f) * own.rotation();
    const Engine::Vector3 dir = q * Engine::Vector3::forward;
    // deltaPosition is rotated by q too, so the offset keeps its direction relative to the view as
    // the orbit turns.
    camera.targetPosition = own.position() + dir * radius + q * deltaPosition;
    camera.targetRotation = q.eulerAngles();
    camera.targetScale = own.localScale();
    camera.targetFOV = fov;
}

namespace {

// The part-type modes whose UpdateCamera is on the stack, to stop a chain that returns.
std::vector<const CameraMode*>& ModesInCall() {
    // One list serves all instances, which is what lets a chain through several modes be
    // recognised; calls must therefore stay on one thread.
    static std::vector<const CameraMode*> modes;
    return modes;
}

}  // namespace

// Hands the work to the mode chosen for the part type; this mode's own transform and fov are not
// used. With no current mode the targets keep their last values, so the camera stays where it was
// heading.
void CameraModeBikePart::UpdateCamera(SmoothCamera& camera) {
    CameraMode* mode = currentMode.get();
    if (mode == nullptr) return;
    std::vector<const CameraMode*>& inCall = ModesInCall();
    // The list holds the callers but not this mode, hence the separate test for itself. For A to B
    // to A: A adds itself and calls B, and B finds A in the list and stops.
    if (mode == this || std::find(inCall.begin(), inCall.end(), mode) != inCall.end()) {
        if (!_cycleReported) {
            _cycleReported = true;
            Engine::Log::Error(Engine::Format("Camera mode cycle at {0}", name()), Engine::Ref<Engine::Object>(this));
        }
        return;
    }
    // The chain is checked before any mode writes, so a cycle writes no targets at all.
    if (dynamic_cast<CameraModeBikePart*>(mode) != nullptr) {
        inCall.push_back(this);
        // Removes the entry on a normal return and on an exception alike; one left behind would
        // make later calls look like a cycle.
        struct Pop {
            std::vector<const CameraMode*>& list;
            ~Pop() { list.pop_back(); }
        } pop{inCall};
        mode->UpdateCamera(camera);
        return;
    }
    mode->UpdateCamera(camera);
}

// The first point with the same type wins. Without a match, or when the matching point has no
// camera mode, the current mode ends up empty and UpdateCamera writes nothing.
void CameraModeBikePart::SetCurrentPartType(const Engine::Ref<BikePartType>& partType) {
    _cycleReported = false;
    currentMode = {};
    for (const PartTypePoint& point : points) {
        if (point.partType.get() == partType.get()) {
            currentMode = point.cameraMode;
            return;
        }
    }
}

// Clearing the flag lets a cycle that is set up later be logged again.
void CameraModeBikePart::ClearCurrentPoint() {
    _cycleReported = false;
    currentMode = {};
}

namespace {

// Searches depth first, a node before its children, and returns the first hit. An inactive node
// rules out its whole subtree. self is skipped because the search starts at its own node, and
// finding it would make the mode point to itself.
CameraMode* FindMode(const Engine::Transform& node, const CameraMode* self, const std::string& typeName) {
    if (!node.sceneNode().activeInHierarchy()) return nullptr;
    std::vector<CameraMode*> modes;
    node.sceneNode().GetComponents<CameraMode>(modes);
    for (CameraMode* mode : modes) {
        if (mode == self || !mode->enabled()) continue;
        if (Utils::StringUtils::ContainsMask(node.sceneNode().name(), typeName)) return mode;
    }
    for (int32_t i = 0; i < node.childCount(); ++i) {
        if (CameraMode* found = FindMode(node.GetChild(i), self, typeName)) return found;
    }
    return nullptr;
}

}  // namespace

// Adds an entry for each type, even when no mode was found for it. The list is built aside and
// then replaces points; currentMode is left alone, so a new choice needs SetCurrentPartType.
void CameraModeBikePart::FindPoints() {
    std::vector<PartTypePoint> found;
    for (const Engine::Ref<BikePartType>& type : DB::DBList::GetItems<BikePartType>()) {
        if (!type) continue;
        found.push_back({type, Engine::Ref<CameraMode>(FindMode(transform(), this, type->name()))});
    }
    points = std::move(found);
}

// The manager that wakes last becomes the instance.
void CameraModeManager::Awake() {
    _instance = Engine::Ref<CameraModeManager>(this);
    FindCameraModes();
}

// Takes a snapshot: a mode enabled or created later is missing from the list until this runs
// again.
void CameraModeManager::FindCameraModes() {
    cameraModes.clear();
    for (CameraMode* mode : Engine::SceneManager::FindObjectsOfType<CameraMode>()) {
        if (mode->isActiveAndEnabled()) cameraModes.emplace_back(mode);
    }
}

// If a newer manager has already taken over, destroying the old one must not clear the newer one's
// registration.
void CameraModeManager::OnDestroy() {
    if (_instance.get() == this) _instance = {};
}

// Has the current mode write its targets; the camera's routine then eases toward them, unless the
// mode asks for an immediate update.
void CameraModeManager::UpdateCamera() {
    CameraMode* mode = currentMode.get();
    SmoothCamera* camera = smoothCamera.get();
    if (mode == nullptr || camera == nullptr) return;
    // The mode's code may destroy itself or the camera, so after the call these references are
    // tested again instead of using the raw pointers.
    const Engine::Ref<CameraMode> modeRef(mode);
    const Engine::Ref<SmoothCamera> cameraRef(camera);
    mode->UpdateCamera(*camera);
    if (modeRef && cameraRef && modeRef->immediateUpdate) cameraRef->UpdateCameraImmediate();
}

// A cut is wanted when either side asks for it: this activation or the one on the outgoing mode's
// node. Leaving an immediate mode for a smooth one therefore also cuts.
bool CameraModeActivation::CheckImmediateChange() const {
    if (immediate) return true;
    CameraModeManager* manager = CameraModeManager::instance();
    if (manager == nullptr) return false;
    const CameraMode* current = manager->currentMode.get();
    if (current == nullptr) return false;
    const auto* activation = current->sceneNode().GetComponent<CameraModeActivation>();
    return activation != nullptr && activation->immediate;
}

void CameraModeActivation::Activate() {
    CameraModeManager* manager = CameraModeManager::instance();
    if (manager == nullptr) {
        Engine::Log::Warning("No camera mode manager", Engine::Ref<Engine::Object>(this));
        return;
    }
    // Must be read before currentMode is replaced, since it looks at the outgoing mode.
    const bool cut = CheckImmediateChange();
    // The mode is expected on the same node; without one the manager's current mode becomes empty.
    manager->currentMode = Engine::Ref<CameraMode>(sceneNode().GetComponent<CameraMode>());
    if (!cut || !manager->smoothCamera) return;
    const Engine::Ref<CameraModeManager> managerRef(manager);
    manager->UpdateCamera();
    // Comes after the manager's update, so the jump goes to the new mode's targets and not to the
    // previous ones.
    if (managerRef && managerRef->smoothCamera) managerRef->smoothCamera->UpdateCameraImmediate();
}

// Looks the mode up by name on each show, among those the manager has listed. The old reference is
// dropped first, so without a match drags do nothing.
void GUIVewCameraAround::OnShow() {
    _mode = {};
    CameraModeManager* manager = CameraModeManager::instance();
    if (manager == nullptr) return;
    for (const Engine::Ref<CameraMode>& mode : manager->cameraModes) {
        auto* around = dynamic_cast<CameraModeRotateAround*>(mode.get());
        if (around != nullptr && around->name() == cameraModeName) {
            _mode = Engine::Ref<CameraModeRotateAround>(around);
            return;
        }
    }
}

// Both drag directions add to the horizontal angle and the tilt stays as it is. With speed (0.2,
// 0) a drag of (50, 10) adds 10 to x; a zero speed component mutes its direction.
void GUIVewCameraAround::OnDrag(Engine::Vector2 delta) {
    if (!showed()) return;
    if (CameraModeRotateAround* mode = _mode.get()) mode->x += delta.x * speed.x + delta.y * speed.y;
}

// The registered names are separate strings, so renaming a member in C++ does not rename it for
// users of the reflection data.
void SmoothCamera::DescribeType(Reflect::Module& module) {
    using T = SmoothCamera;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.SmoothCamera")
        .Base<Engine::Behaviour>()
        .Field("updateMode", &T::updateMode)
        .Field("unscaledTime", &T::unscaledTime)
        .Field("immediateMode", &T::immediateMode)
        .Field("camera", &T::camera)
        .Field("positionTransform", &T::positionTransform)
        .Field("rotationTransform", &T::rotationTransform)
        .Field("scaleTransform", &T::scaleTransform)
        .Field("targetPosition", &T::targetPosition)
        .Field("targetRotation", &T::targetRotation)
        .Field("targetScale", &T::targetScale)
        .Field("targetFOV", &T::targetFOV)
        .Field("moveStrength", &T::moveStrength)
        .Field("rotateStrength", &T::rotateStrength)
        .Field("scaleStrength", &T::scaleStrength)
        .Field("fovStrength", &T::fovStrength)
        .Method("UpdateCamera", &T::UpdateCamera)
        .Method("UpdateCameraImmediate", &T::UpdateCameraImmediate)
        .Method("C_UpdateCamera", &T::C_UpdateCamera, Reflect::Private);
}

void CameraMode::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<CameraMode>(module, "Corvel.Brolt.CameraMode")
        .Base<Engine::Behaviour>()
        .Field("fov", &CameraMode::fov)
        .Field("immediateUpdate", &CameraMode::immediateUpdate);
}

void CameraModePoint::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<CameraModePoint>(module, "Corvel.Brolt.CameraModePoint").Base<CameraMode>();
}

void CameraModeRotateAround::DescribeType(Reflect::Module& module) {
    using T = CameraModeRotateAround;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.CameraModeRotateAround")
        .Base<CameraMode>()
        .Field("radius", &T::radius)
        .Field("deltaPosition", &T::deltaPosition)
        .Field("x", &T::x)
        .Field("y", &T::y)
        .Method("ResetRotation", &T::ResetRotation);
}

void CameraModeBikePart::PartTypePoint::DescribeType(Reflect::Module& module) {
    module.Struct<PartTypePoint>("Corvel.Brolt.CameraModeBikePart+PartTypePoint")
        .Field("partType", &PartTypePoint::partType)
        .Field("cameraMode", &PartTypePoint::cameraMode);
}

void CameraModeBikePart::DescribeType(Reflect::Module& module) {
    using T = CameraModeBikePart;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.CameraModeBikePart")
        .Base<CameraMode>()
        .Field("points", &T::points)
        .Field("currentMode", &T::currentMode)
        .Method("SetCurrentPartType", &T::SetCurrentPartType)
        .Method("ClearCurrentPoint", &T::ClearCurrentPoint)
        .Method("FindPoints", &T::FindPoints);
    // The nested struct is registered from here, so describing the class covers both types.
    PartTypePoint::DescribeType(module);
}

// cameraModes is marked as not stored because Awake rebuilds it from the scene.
void CameraModeManager::DescribeType(Reflect::Module& module) {
    using T = CameraModeManager;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.CameraModeManager")
        .Base<Engine::Behaviour>()
        .Field("smoothCamera", &T::smoothCamera)
        .Field("currentMode", &T::currentMode)
        .Field("cameraModes", &T::cameraModes, Reflect::DoNotStore)
        .Property(
            "instance", +[]() -> Engine::Ref<T> { return Engine::Ref<T>(T::instance()); })
        .Method("UpdateCamera", &T::UpdateCamera);
}

void CameraModeActivation::DescribeType(Reflect::Module& module) {
    using T = CameraModeActivation;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.CameraModeActivation")
        .Base<Engine::Behaviour>()
        .Field("immediate", &T::immediate)
        .Method("Activate", &T::Activate)
        .Method("CheckImmediateChange", &T::CheckImmediateChange);
}

void GUIVewCameraAround::DescribeType(Reflect::Module& module) {
    using T = GUIVewCameraAround;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIVewCameraAround")
        .Base<Forms::GUIView>()
        .Field("cameraModeName", &T::cameraModeName)
        .Field("speed", &T::speed)
        .Method("OnDrag", &T::OnDrag);
}

}  // namespace Corvel::Brolt
