/*
 * Lays out a canvas's rectangle and tells the behaviours beneath it when their canvas may have
 * changed. Only a root canvas, one with no enabled canvas above it, sizes itself: to the screen in
 * pixels, or to a camera's view at a set distance. The setters repeat that layout while the canvas
 * is active. Enabling registers the canvas with its context's CanvasWorld, and disabling or
 * destroying takes it out again.
 */
#include "engine/canvas/canvas.h"

#include <cmath>
#include <vector>

#include "engine/canvas/canvas_world.h"
#include "engine/core/player_context.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/device/device.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"

namespace Engine {

namespace {

bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

void Canvas::set_renderMode(CanvasRenderMode value) {
    renderMode_ = value;
    if (IsActive()) UpdateRootRect();
}

void Canvas::set_camera(Camera* value) {
    camera_ = value;
    if (IsActive()) UpdateRootRect();
}

void Canvas::set_cameraDistance(float value) {
    cameraDistance_ = value;
    if (IsActive()) UpdateRootRect();
}

void Canvas::set_scaleFactor(float value) {
    // Zero, negative and NaN values fall back to 1, since UpdateRootRect divides by this.
    scaleFactor_ = value > 0.0f ? value : 1.0f;
    if (IsActive()) UpdateRootRect();
}

// The search starts at the node itself, so callers wanting a canvas strictly above pass the
// parent. Disabled canvases are passed over.
Canvas* Canvas::FindCanvasAbove(const SceneNode& node) {
    for (const SceneNode* n = &node; n != nullptr; n = n->parentNode()) {
        for (int32_t i = 0; i < n->componentCount(); ++i) {
            if (auto* canvas = dynamic_cast<Canvas*>(&n->GetComponentAtIndex(i));
                canvas != nullptr && canvas->enabled()) {
                return canvas;
            }
        }
    }
    return nullptr;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (const SceneNode* n = sceneNode().parentNode(); n != nullptr; n = n->parentNode()) {
        if (Canvas* above = FindCanvasAbove(*n)) {
            root = above;
            // Jumps to the canvas just found, and the loop step then carries on from its parent.
            n = &above->sceneNode();
        } else {
            break;
        }
    }
    return const_cast<Canvas*>(root);
}

bool Canvas::isRootCanvas() const {
    const SceneNode* parent = sceneNode().parentNode();
    return parent == nullptr || FindCanvasAbove(*parent) == nullptr;
}

void Canvas::UpdateRootRect() {
    if (!isRootCanvas()) {
        return;
    }
    RectTransform& rect = rectTransform();
    // In camera mode without a camera the layout falls back to screen pixels.
    const Camera* view = renderMode_ == CanvasRenderMode::Camera ? camera_.get() : nullptr;
    Vector2 pixels(static_cast<float>(Device::screenWidth()), static_cast<float>(Device::screenHeight()));
    Vector2 origin = pixels * 0.5f;
    if (view != nullptr) {
        const Rect viewRect = view->pixelRect();
        pixels = Vector2(viewRect.width, viewRect.height);
        origin = viewRect.center();
    }
    // A 1920 by 1080 screen at scale factor 2 gives a 960 by 540 rect, which the scale of 2 set
    // below brings back to full pixel size.
    const Vector2 size = pixels / scaleFactor_;
    rect.SetAll(Vector2::zero, Vector2::zero, rect.anchoredPosition(), size, Vector2(0.5f, 0.5f));
    Vector3 position(origin.x, origin.y, 0.0f);
    Quaternion rotation = Quaternion::identity;
    float scale = scaleFactor_;
    if (view != nullptr) {
        const Transform& eye = view->transform();
        rotation = eye.rotation();
        position = eye.position() + eye.forward() * cameraDistance_;
        const float height = view->orthographic()
                                 ? 2.0f * view->orthographicSize()
                                 : 2.0f * cameraDistance_ * std::tan(view->fieldOfView() * 0.5f * Mathf::Deg2Rad);
        // Makes the rect as tall as the view at that distance: an orthographic size of 5 shows 10
        // units, so a 540 high rect is scaled by 10 / 540, about 0.0185.
        scale = size.y > 0.0f ? height / size.y : 1.0f;
    }
    if (!Same(rect.position(), position)) rect.set_position(position);
    if (!(rect.rotation() == rotation)) rect.set_rotation(rotation);
    const Vector3 parentScale = rect.parent() != nullptr ? rect.parent()->lossyScale() : Vector3::one;
    // The scale wanted is a world scale, so the parent's is divided out; an axis the parent
    // flattens to 0 gets 0 instead of a division by zero.
    const Vector3 local(parentScale.x != 0.0f ? scale / parentScale.x : 0.0f,
                        parentScale.y != 0.0f ? scale / parentScale.y : 0.0f,
                        parentScale.z != 0.0f ? scale / parentScale.z : 0.0f);
    if (!Same(rect.localScale(), local)) rect.set_localScale(local);
}

void Canvas::RefreshBelow() {
    std::vector<CanvasBehaviour*> below;
    sceneNode().GetComponentsInChildren<CanvasBehaviour>(false, below);
    // Held through Ref and tested before each call, because one refresh may destroy a behaviour
    // later in the list.
    std::vector<Ref<CanvasBehaviour>> held(below.begin(), below.end());
    for (const Ref<CanvasBehaviour>& b : held) {
        if (b) b->RefreshCanvas();
    }
}

void Canvas::OnEnable() {
    CanvasBehaviour::OnEnable();
    CanvasWorld::Of(sceneNode().context()).Add(*this);
    registered_ = true;
    // Laid out before the refresh, so behaviours below find the rect already up to date.
    UpdateRootRect();
    RefreshBelow();
}

void Canvas::OnDisable() {
    CanvasBehaviour::OnDisable();
    if (registered_) {
        CanvasWorld::Of(sceneNode().context()).Remove(*this);
        registered_ = false;
    }
    RefreshBelow();
}

void Canvas::OnDestroy() {
    // OnDisable may already have removed the canvas; the flag keeps it from being removed twice.
    if (registered_) {
        CanvasWorld::Of(sceneNode().context()).Remove(*this);
        registered_ = false;
    }
}

}  // namespace Engine
