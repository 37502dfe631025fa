/*
 * Turns the screen's size and the scaling settings into a virtual height, from which both the
 * node's scale and the size of a screen pixel follow. The height is worked out from the device on
 * each call, so a resize needs no cache cleared, but the node's scale changes only when
 * UpdateScale runs. Enabled roots stand in a list that WidgetWorld holds.
 */
#include "engine/widgets/widget_root.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/render/camera.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_world.h"

namespace Engine {

int32_t WidgetRoot::activeHeight() const {
    const int32_t screenWidth = std::max(1, Device::screenWidth());
    const int32_t screenHeight = std::max(1, Device::screenHeight());
    if (scalingStyle_ != Scaling::Constrained) {
        // The upper limit is raised to at least the minimum, because std::clamp is undefined when
        // its limits cross.
        return std::clamp(screenHeight, minimumHeight_, std::max(minimumHeight_, maximumHeight_));
    }
    // The height at which manualWidth_ spans the screen: 1920 on a 1280 × 1024 screen gives 1536.
    const auto widthFit = [&] {
        return static_cast<int32_t>(std::lround(static_cast<double>(manualWidth_) * screenHeight / screenWidth));
    };
    if (fitWidth_ && fitHeight_) {
        // The fit that keeps the whole design on screen.
        const bool narrower =
            static_cast<int64_t>(screenWidth) * manualHeight_ < static_cast<int64_t>(manualWidth_) * screenHeight;
        // On that screen a 1920 × 1080 design is the wider shape, so 1536 is taken; 1080 would cut
        // off its sides.
        return narrower ? widthFit() : manualHeight_;
    }
    return fitWidth_ ? widthFit() : manualHeight_;
}

float WidgetRoot::pixelSizeAdjustment() const {
    return static_cast<float>(activeHeight()) / static_cast<float>(std::max(1, Device::screenHeight()));
}

void WidgetRoot::UpdateScale() {
    const WidgetCamera* widgetCamera = WidgetCamera::FindCameraForLayer(sceneNode().layer());
    const Camera* camera = widgetCamera != nullptr ? widgetCamera->cachedCamera() : nullptr;
    if (camera == nullptr || !camera->orthographic()) return;  // a perspective scene scales it itself
    const float scale = 2.0f / static_cast<float>(std::max(1, activeHeight()));
    const Vector3 wanted(scale, scale, scale);
    if (transform().localScale() != wanted) transform().set_localScale(wanted);
}

const std::vector<WidgetRoot*>& WidgetRoot::roots() { return WidgetWorld::Current().roots(); }

void WidgetRoot::Awake() { WidgetWorld::Current().RootsMoved(); }

void WidgetRoot::OnEnable() {
    std::vector<WidgetRoot*>& roots = WidgetWorld::Current().roots();
    // Creation order is instance-id order.
    const auto at = std::upper_bound(roots.begin(), roots.end(), this, [](const WidgetRoot* a, const WidgetRoot* b) {
        return a->GetInstanceID() < b->GetInstanceID();
    });
    // Inserting by id puts a root that was disabled and enabled again back in its former place.
    roots.insert(at, this);
    UpdateScale();
}

void WidgetRoot::OnDisable() {
    std::vector<WidgetRoot*>& roots = WidgetWorld::Current().roots();
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
}

}  // namespace Engine
