/*
 * Keeps the current WidgetWorld's camera list in step with enabling and disabling, and answers
 * queries through that world. Layer lookup walks the list directly, while ray casts and the
 * focused node are forwarded to the world's events object, which holds the selection. Awake sets
 * up the projection of the Camera on the same node, if there is one.
 */
#include "engine/widgets/widget_camera.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/widgets/widget_events.h"
#include "engine/widgets/widget_world.h"

namespace Engine {

Camera* WidgetCamera::cachedCamera() const { return GetComponent<Camera>(); }

WidgetCamera* WidgetCamera::FindCameraForLayer(int32_t layer) {
    // Shifting a 32-bit value by 32 or more is undefined, so other layers are refused before the
    // mask test.
    if (layer < 0 || layer > 31) return nullptr;
    WidgetCamera* best = nullptr;
    float bestDepth = 0.0f;
    for (WidgetCamera* candidate : WidgetWorld::Current().cameras()) {
        const Camera* camera = candidate->cachedCamera();
        if (camera == nullptr || !camera->enabled()) continue;
        if ((static_cast<uint32_t>(camera->cullingMask()) & (1u << static_cast<uint32_t>(layer))) == 0) continue;
        // Strictly greater, so at equal depth the camera enabled first wins; the null test admits
        // a first candidate of negative depth.
        if (best == nullptr || camera->depth() > bestDepth) {
            best = candidate;
            bestDepth = camera->depth();
        }
    }
    return best;
}

int32_t WidgetCamera::eventReceiverMask() const {
    // A separate flag is needed because -1, the field's initial value, is also a valid mask of all
    // layers.
    if (eventReceiverMaskSet_) return eventReceiverMask_;
    const Camera* camera = cachedCamera();
    return camera != nullptr ? camera->cullingMask() : 0;
}

bool WidgetCamera::Raycast(Vector2 screenPoint, WidgetHit& hit) {
    return WidgetWorld::Current().events().Raycast(screenPoint, hit);
}

bool WidgetCamera::RaycastThis(Vector2 screenPoint, WidgetHit& hit) {
    return WidgetWorld::Current().events().RaycastCamera(*this, screenPoint, hit);
}

SceneNode* WidgetCamera::selectedObject() { return WidgetWorld::Current().events().selected(); }

void WidgetCamera::set_selectedObject(SceneNode* node) { WidgetWorld::Current().events().Select(node); }

void WidgetCamera::Awake() {
    if (Camera* camera = cachedCamera()) {
        camera->set_orthographic(true);
        camera->set_orthographicSize(1.0f);
        // The root's plane passes through the camera: keep it between the clip planes.
        camera->set_nearClipPlane(-10.0f);
        camera->set_farClipPlane(10.0f);
    }
}

void WidgetCamera::OnEnable() { WidgetWorld::Current().cameras().push_back(this); }

void WidgetCamera::OnDisable() {
    std::vector<WidgetCamera*>& cameras = WidgetWorld::Current().cameras();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

}  // namespace Engine
