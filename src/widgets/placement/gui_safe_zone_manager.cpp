/*
 * Passes the four screen offsets on to the static fields of PlacementUtils and asks the enabled
 * placement panels to run again. New offsets arrive through UpdateScreenOffsets, which the
 * platform source calls on its own node; a new screen size arrives through the widget root's
 * event. On both paths the statics are written before the panels are marked, so the runs that
 * follow see the new values.
 */
#include "widgets/placement/gui_safe_zone_manager.h"

#include "engine/device/device.h"
#include "engine/widgets/widget_root.h"
#include "widgets/placement/placement_panel.h"
#include "widgets/placement/placement_utils.h"

namespace Corvel::Brolt {

// On a 1000 by 500 screen, offsets of 50 left, 30 right, 20 top and 10 bottom give Rect(50, 20,
// 920, 470).
Engine::Rect GUISafeZoneManager::GetSafeZoneRect() const {
    const auto width = static_cast<float>(Engine::Device::screenWidth());
    const auto height = static_cast<float>(Engine::Device::screenHeight());
    return Engine::Rect(leftOffset, topOffset, width - leftOffset - rightOffset, height - topOffset - bottomOffset);
}

void GUISafeZoneManager::UpdateScreenSize() {
    _safeZoneRect = GetSafeZoneRect();
    PlacementUtils::screenLeftOffset = leftOffset;
    PlacementUtils::screenRightOffset = rightOffset;
    PlacementUtils::screenTopOffset = topOffset;
    PlacementUtils::screenBottomOffset = bottomOffset;
}

void GUISafeZoneManager::UpdatePlacements() {
    // A screen without size has nothing to place on; its next resize places again.
    if (Engine::Device::screenWidth() <= 0 || Engine::Device::screenHeight() <= 0) return;
    // False defers the runs to the end of the frame, so several changes within one frame cost one
    // run per panel.
    PlacementPanel::UpdateAll(false);
}

void GUISafeZoneManager::UpdateScreenOffsets(float left, float right, float top, float bottom) {
    // Compared before the fields are overwritten; equal values return below without disturbing any
    // panel.
    const bool changed = left != leftOffset || right != rightOffset || top != topOffset || bottom != bottomOffset;
    leftOffset = left;
    rightOffset = right;
    topOffset = top;
    bottomOffset = bottom;
    if (!changed) return;
    UpdateScreenSize();
    UpdatePlacements();
}

void GUISafeZoneManager::OnScreenResize() {
    UpdateScreenSize();
    UpdatePlacements();
}

// Offsets from scene data get published without marking panels, which mark themselves when
// enabled.
void GUISafeZoneManager::Awake() { UpdateScreenSize(); }

void GUISafeZoneManager::OnEnable() {
    Engine::WidgetRoot::onScreenResize.Add(this, &GUISafeZoneManager::OnScreenResize);
}

void GUISafeZoneManager::OnDisable() {
    Engine::WidgetRoot::onScreenResize.Remove(this, &GUISafeZoneManager::OnScreenResize);
}

void GUISafeZonePlatformSource::Publish() {
    auto* manager = GetComponent<GUISafeZoneManager>();
    if (manager == nullptr) return;
    const auto width = static_cast<float>(Engine::Device::screenWidth());
    const auto height = static_cast<float>(Engine::Device::screenHeight());
    const Engine::Rect safe = Engine::Device::safeArea();
    // The safe area's y grows upwards, so the top offset is measured from yMax: with height 2000,
    // yMin 40 and yMax 1900 the top is 100 and the bottom 40.
    manager->UpdateScreenOffsets(safe.xMin(), width - safe.xMax(), height - safe.yMax(), safe.yMin());
}

void GUISafeZonePlatformSource::OnEnable() {
    Engine::Device::screenChanged.Add(this, &GUISafeZonePlatformSource::Publish);
    Publish();
}

void GUISafeZonePlatformSource::OnDisable() {
    Engine::Device::screenChanged.Remove(this, &GUISafeZonePlatformSource::Publish);
}

}  // namespace Corvel::Brolt
