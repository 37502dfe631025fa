/*
 * Keeps a graphic's mesh in step with its state by putting the work off: changes mark it and queue
 * it with the CanvasWorld, and Rebuild later builds the mesh and passes it through the node's
 * active effects. The tint stays outside that path and is worked out from the clock whenever it is
 * read. Effects hold no mesh of their own; they mark the graphic on their node.
 */
#include "engine/canvas/canvas_graphic.h"

#include <algorithm>
#include <string>

#include "engine/canvas/canvas_mesh_effect.h"
#include "engine/canvas/canvas_rect_mask.h"
#include "engine/canvas/canvas_world.h"
#include "engine/core/frame_time.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/render/draw_list_2d.h"

namespace Engine {

CanvasGraphic::~CanvasGraphic() {
    if (world_ != nullptr) {
        world_->Dequeue(*this);
    }
}

void CanvasGraphic::set_color(const Color& value) {
    if (color_.r == value.r && color_.g == value.g && color_.b == value.b && color_.a == value.a) {
        return;
    }
    color_ = value;
    SetVerticesDirty();
}

// The flag is set even when the graphic is inactive; only the queueing is skipped then, and
// OnEnable marks it again.
void CanvasGraphic::MarkVertices() {
    verticesDirty_ = true;
    if (!queued_ && IsActive()) {
        CanvasWorld::Of(sceneNode().context()).Queue(*this);
    }
}

void CanvasGraphic::SetVerticesDirty() { MarkVertices(); }

// The texture is read when the frame's lists are filled, so only a picture whose uvs or
// shape follow from it needs the rebuild its setter asks for.
void CanvasGraphic::SetMaterialDirty() {}

void CanvasGraphic::SetAllDirty() {
    SetMaterialDirty();
    SetVerticesDirty();
}

void CanvasGraphic::OnEnable() {
    CanvasBehaviour::OnEnable();
    SetAllDirty();
}

void CanvasGraphic::OnDisable() {
    CanvasBehaviour::OnDisable();
    if (world_ != nullptr) {
        world_->Dequeue(*this);
    }
    verticesDirty_ = true;  // drawn again only after a rebuild
}

void CanvasGraphic::OnDestroy() {
    if (world_ != nullptr) {
        world_->Dequeue(*this);
    }
}

void CanvasGraphic::Rebuild() {
    if (!verticesDirty_) {
        return;
    }
    verticesDirty_ = false;  // a mark during the rebuild waits for the next frame
    // BuildMesh and the effects are virtual calls that may destroy this graphic, so the handle is
    // tested after them before a member is touched.
    Ref<CanvasGraphic> self(this);
    mesh_.Clear();
    BuildMesh(mesh_);
    if (!self) {
        return;
    }
    const SceneNode& node = sceneNode();
    // The handle is tested before the count, as the node may go with the graphic. The count is
    // read anew each time, since an effect may change the components.
    for (int32_t i = 0; self && i < node.componentCount(); ++i) {
        if (auto* effect = dynamic_cast<CanvasMeshEffect*>(&node.GetComponentAtIndex(i));
            effect != nullptr && effect->IsActive()) {
            effect->ModifyMesh(mesh_);
        }
    }
    if (!self) {
        return;
    }
    ++rebuildCount_;
    // Told once per rebuild, not per frame: the draw pass skips such a mesh for as long as it lasts.
    if (mesh_.vertexCount() > DrawList2D::kMaxBatchVertices) {
        Log::Warning("Canvas graphic " + node.name() + " has " + std::to_string(mesh_.vertexCount()) +
                     " vertices, more than the " + std::to_string(DrawList2D::kMaxBatchVertices) +
                     " one batch can draw: it is not drawn");
    }
}

void CanvasGraphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale) {
    const FrameTime& time = sceneNode().context().time();
    // Must come first: tint() reads the fields overwritten below. A fade begun halfway through
    // another thus starts from the colour now shown, without a jump.
    tintFrom_ = tint();
    tintTo_ = target;
    tintUnscaled_ = ignoreTimeScale;
    tintStart_ = ignoreTimeScale ? time.unscaledTime() : time.time();
    tintDuration_ = std::max(duration, 0.0f);
}

Color CanvasGraphic::tint() const {
    // Also keeps the division below from a zero duration.
    if (tintDuration_ <= 0.0f) {
        return tintTo_;
    }
    const FrameTime& time = sceneNode().context().time();
    // The clock has to be the one tintStart_ was taken from. Started at 10.0 for 0.5 seconds, a
    // fade read at 10.2 gives t = 0.4; after 10.5 it stays at 1.
    const double now = tintUnscaled_ ? time.unscaledTime() : time.time();
    const auto t = static_cast<float>(std::clamp((now - tintStart_) / tintDuration_, 0.0, 1.0));
    return Color::Lerp(tintFrom_, tintTo_, t);
}

bool CanvasGraphic::Raycast(Vector2 screenPoint, Camera* camera) const {
    if (!CanvasRectContains(rectTransform(), screenPoint, camera)) {
        return false;
    }
    // The walk starts at the graphic's own node, so a mask beside it counts too. A disabled mask
    // is passed over.
    for (const SceneNode* n = &sceneNode(); n != nullptr; n = n->parentNode()) {
        if (const auto* mask = n->GetComponent<CanvasRectMask>(); mask != nullptr && mask->enabled()) {
            if (!CanvasRectContains(mask->rectTransform(), screenPoint, camera)) {
                return false;
            }
        }
    }
    return true;
}

CanvasGraphic* CanvasMeshEffect::graphic() const { return sceneNode().GetComponent<CanvasGraphic>(); }

void CanvasMeshEffect::SetGraphicDirty() const {
    if (CanvasGraphic* g = graphic()) {
        g->SetVerticesDirty();
    }
}

void CanvasMeshEffect::OnEnable() {
    CanvasBehaviour::OnEnable();
    SetGraphicDirty();
}

// Rebuild skips inactive effects, so the mesh must be built again to lose what this one did to it.
void CanvasMeshEffect::OnDisable() {
    CanvasBehaviour::OnDisable();
    SetGraphicDirty();
}

}  // namespace Engine
