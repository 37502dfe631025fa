/*
 * Drives the canvas UI of one PlayerContext, from marked graphics to finished 2D draw lists.
 * Canvases join through Add, and graphics that need a new mesh wait in queue_ through Queue. On
 * the render world's 2D callback, Draw2D places the root canvases, runs layout, rebuilds queued
 * graphics, uploads glyphs and walks the node trees, appending batches to the overlay or camera
 * lists. Each step relies on results of earlier ones, so the order matters. Rebuilds may mark or
 * destroy other graphics, which is why queue entries are nulled instead of erased.
 */
#include "engine/canvas/canvas_world.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_glyph_source.h"
#include "engine/canvas/canvas_graphic.h"
#include "engine/canvas/canvas_group.h"
#include "engine/canvas/canvas_rect_mask.h"
#include "engine/canvas/canvas_text.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"

namespace Engine {

namespace {

// The rectangle's screen bounds: its corners directly for an overlay, projected through
// the camera for a camera canvas.
Rect ScreenBounds(const RectTransform& rect, const Camera* camera) {
    const Rect r = rect.rect();
    const Vector3 corners[4] = {Vector3(r.xMin(), r.yMin(), 0.0f), Vector3(r.xMin(), r.yMax(), 0.0f),
                                Vector3(r.xMax(), r.yMax(), 0.0f), Vector3(r.xMax(), r.yMin(), 0.0f)};
    const Matrix4x4 toWorld = rect.localToWorldMatrix();
    // Infinite starting values let the first corner set all four limits. The result is an
    // axis-aligned box, so a 100 by 100 rectangle turned by 45 degrees gives bounds about 141 on
    // each side.
    float x0 = INFINITY;
    float y0 = INFINITY;
    float x1 = -INFINITY;
    float y1 = -INFINITY;
    for (const Vector3& corner : corners) {
        Vector3 p = toWorld.MultiplyPoint3x4(corner);
        if (camera != nullptr) p = camera->WorldToScreenPoint(p);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin());
    const float y0 = std::max(a.yMin(), b.yMin());
    // Rectangles that do not meet give a zero size, not a negative one: spans 0..10 and 20..30
    // start at 20, and the end, min 10, is raised to 20.
    const float x1 = std::max(x0, std::min(a.xMax(), b.xMax()));
    const float y1 = std::max(y0, std::min(a.yMax(), b.yMax()));
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

// Clamping comes first so the cast cannot wrap; 0.5 gives 127.5, which lround takes to 128.
uint8_t Channel(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// The point is carried into the rectangle's local space and tested there, so a rotated rectangle
// is matched exactly and not by its bounding box as in ScreenBounds.
bool CanvasRectContains(const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
    Vector3 local;
    if (camera == nullptr) {
        // Without a camera, screen coordinates serve directly as world coordinates, as they do in
        // ScreenBounds.
        local = rect.InverseTransformPoint(Vector3(screenPoint.x, screenPoint.y, rect.position().z));
    } else {
        const Vector3 origin =
            camera->ScreenToWorldPoint(Vector3(screenPoint.x, screenPoint.y, camera->nearClipPlane()));
        const Vector3 far = camera->ScreenToWorldPoint(Vector3(screenPoint.x, screenPoint.y, camera->farClipPlane()));
        const Vector3 direction = far - origin;
        const Vector3 normal = rect.rotation() * Vector3::forward;
        const float facing = Vector3::Dot(normal, direction);
        // A ray parallel to the rectangle's plane has no single crossing point, and the division
        // below would be by nearly zero.
        if (std::fabs(facing) < 1e-6f) return false;
        // t is a fraction of the way from the near plane to the far one. With a normal along z, a
        // near point at z 1, a far point at 101 and the rectangle at 11, it is 10 / 100 = 0.1. A
        // negative t puts the plane behind the near point.
        const float t = Vector3::Dot(normal, rect.position() - origin) / facing;
        if (t < 0.0f) return false;
        local = rect.InverseTransformPoint(origin + direction * t);
    }
    return rect.rect().Contains(Vector2(local.x, local.y));
}

CanvasWorld::CanvasWorld(PlayerContext& context)
    : context_(context), events_(context), glyphs_(std::make_shared<CanvasFontGlyphs>()) {
    context.render().onDraw2D().Add(this, &CanvasWorld::Draw2D);
    context.AddPhaseHook(FramePhase::EarlyUpdate, [this] { events_.Update(); });
}

void CanvasWorld::set_glyphSource(std::shared_ptr<ICanvasGlyphSource> source) {
    // A null source brings back the default one, so glyphs_ is not left null. The generation is
    // recorded here so that Draw2D does not mark the texts a second time for the same switch.
    glyphs_ = source != nullptr ? std::move(source) : std::make_shared<CanvasFontGlyphs>();
    glyphGeneration_ = glyphs_->generation();
    MarkTexts();
}

CanvasWorld::~CanvasWorld() {
    context_.render().onDraw2D().Remove(this, &CanvasWorld::Draw2D);
    // Queued graphics may outlive the world, so their back pointers are cleared; null entries are
    // those Dequeue has emptied.
    for (CanvasGraphic* g : queue_) {
        if (g != nullptr) {
            g->queued_ = false;
            g->world_ = nullptr;
        }
    }
}

CanvasWorld& CanvasWorld::Of(PlayerContext& context) { return context.canvas(); }

CanvasWorld& CanvasWorld::Current() { return PlayerContext::Require().canvas(); }

void CanvasWorld::Add(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void CanvasWorld::Remove(Canvas& canvas) {
    if (auto it = std::find(canvases_.begin(), canvases_.end(), &canvas); it != canvases_.end()) canvases_.erase(it);
}

void CanvasWorld::SortedRoots(std::vector<Canvas*>& roots) const {
    roots.clear();
    for (Canvas* canvas : canvases_) {
        if (canvas->isRootCanvas()) roots.push_back(canvas);
    }
    // Instance ids are unique, so the order is total (and stable_sort's buffer not needed).
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        return a->GetInstanceID() < b->GetInstanceID();
    });
}

void CanvasWorld::Queue(CanvasGraphic& graphic) {
    // The flag keeps a graphic from entering twice without a search. One still waiting in
    // rebuilding_ also has it set, so marking it again adds nothing and its pending rebuild covers
    // the change.
    if (graphic.queued_) return;
    graphic.queued_ = true;
    graphic.world_ = this;
    queue_.push_back(&graphic);
}

void CanvasWorld::Dequeue(CanvasGraphic& graphic) {
    if (!graphic.queued_ && graphic.world_ == nullptr) return;
    // Entries are nulled, not erased, because RebuildGraphics may be stepping through rebuilding_
    // by index at this moment.
    std::replace(queue_.begin(), queue_.end(), &graphic, static_cast<CanvasGraphic*>(nullptr));
    std::replace(rebuilding_.begin(), rebuilding_.end(), &graphic, static_cast<CanvasGraphic*>(nullptr));
    graphic.queued_ = false;
    graphic.world_ = nullptr;
}

void CanvasWorld::RebuildGraphics() {
    // The queue is taken whole: marks made by the rebuilds below go into a fresh one. A
    // graphic destroyed meanwhile nulls its entry (Dequeue), so none is followed dead.
    rebuilding_.swap(queue_);
    for (size_t i = 0; i < rebuilding_.size(); ++i) {
        CanvasGraphic* graphic = rebuilding_[i];
        if (graphic == nullptr) continue;
        // Cleared before Rebuild, so a mark made during the graphic's own rebuild is queued for
        // the next pass instead of being lost.
        graphic->queued_ = false;
        graphic->world_ = nullptr;
        if (!graphic->IsActive()) continue;  // enabling it marks it again
        // An exception from one graphic is logged and the rest are still rebuilt.
        try {
            graphic->Rebuild();
        } catch (const std::exception& error) {
            Log::Exception(error, Ref<Object>(graphic));
        }
    }
    rebuilding_.clear();
}

void CanvasWorld::Draw2D() {
    // Root canvases follow the screen and their cameras; placing one may mark layouts and
    // graphics.
    SortedRoots(sorted_);
    for (Canvas* canvas : sorted_) {
        Ref<Canvas> held(canvas);
        try {
            canvas->UpdateRootRect();
        } catch (const std::exception& error) {
            Log::Exception(error, Ref<Object>(canvas));
        }
        if (!held) break;  // a callback destroyed it: the list may be stale
    }
    // Layout follows the root rectangles it depends on and precedes the rebuilds, because meshes
    // such as a text's are built to the node's rectangle.
    layout_.RunFrame();
    // Texts drawn from glyphs the atlas has since moved build again.
    if (glyphs_->generation() != glyphGeneration_) {
        // Recorded before the rebuilds: if they make the atlas move again, the generations differ
        // at the next draw and the texts are marked once more.
        glyphGeneration_ = glyphs_->generation();
        MarkTexts();
    }
    RebuildGraphics();
    // The upload waits for the rebuilds, since building a text is what asks the source for glyphs.
    glyphs_->Upload();
    FillLists();
}

void CanvasWorld::MarkTexts() {
    for (size_t c = 0; c < canvases_.size(); ++c) {
        // The search from a root covers its whole subtree, so canvases nested in it need no search
        // of their own.
        if (!canvases_[c]->isRootCanvas()) continue;
        canvases_[c]->sceneNode().GetComponentsInChildren<CanvasText>(true, texts_);
        for (CanvasText* text : texts_) text->SetVerticesDirty();
    }
    texts_.clear();
}

void CanvasWorld::FillLists() {
    RenderWorld& render = context_.render();
    // Sorted afresh, because layout and rebuilds may have changed the canvases since Draw2D last
    // sorted them.
    SortedRoots(sorted_);
    for (const Canvas* canvas : sorted_) {
        // A canvas in Camera mode with no camera set falls back to the overlay list.
        const Camera* camera = canvas->renderMode() == CanvasRenderMode::Camera ? canvas->camera() : nullptr;
        // A camera that does not draw this frame drops its list.
        DrawList2D& list = camera == nullptr ? render.overlay() : render.CameraList(*camera);
        Walk(canvas->sceneNode(), 1.0f, false, Rect(), list, camera);
    }
}

// alpha, clipped and nodeClip are this call's own copies, so a group or mask affects its node and
// descendants but not its siblings. While clipped is false, the clip rectangle is ignored, so an
// empty Rect does not mean that everything is cut away.
void CanvasWorld::Walk(const SceneNode& node, float alpha, bool clipped, const Rect& clip, DrawList2D& list,
                       const Camera* camera) {
    if (!node.activeInHierarchy()) return;
    const CanvasGraphic* graphic = nullptr;
    Rect nodeClip = clip;
    // Component 0 is the transform.
    for (int32_t i = 1; i < node.componentCount(); ++i) {
        const auto* behaviour = dynamic_cast<const CanvasBehaviour*>(&node.GetComponentAtIndex(i));
        if (behaviour == nullptr || !behaviour->enabled()) continue;
        switch (behaviour->kind_) {
            case CanvasBehaviour::Kind::Group:
                alpha *= static_cast<const CanvasGroup*>(behaviour)->alpha();
                break;
            case CanvasBehaviour::Kind::Mask: {
                const Rect bounds = ScreenBounds(behaviour->rectTransform(), camera);
                nodeClip = clipped ? Intersect(nodeClip, bounds) : bounds;
                clipped = true;
                break;
            }
            case CanvasBehaviour::Kind::Graphic:
                if (graphic == nullptr) graphic = static_cast<const CanvasGraphic*>(behaviour);
                break;
            case CanvasBehaviour::Kind::Other:
                break;
        }
    }
    // The node goes ahead of its children, which places them later in the list.
    if (graphic != nullptr) Emit(*graphic, alpha, clipped, nodeClip, list);
    for (int32_t i = 0; i < node.childCount(); ++i) {
        Walk(node.GetChildNode(i), alpha, clipped, nodeClip, list, camera);
    }
}

void CanvasWorld::Emit(const CanvasGraphic& graphic, float alpha, bool clipped, const Rect& clip, DrawList2D& list) {
    const CanvasMesh& mesh = graphic.mesh_;
    if (mesh.indices().empty()) return;
    // The colour is in the vertices already; the tint and the groups' alpha are not.
    const Color tint = graphic.tint();
    const float a = tint.a * alpha;
    if (graphic.color_.a * a <= 0.0f) return;
    const auto count = static_cast<int32_t>(mesh.vertices().size());
    // A batch's 16-bit indices reach no further (DrawList2D::Add refuses such a mesh too).
    if (count > DrawList2D::kMaxBatchVertices) return;
    // The last batch takes these triangles while its texture and clip match and its 16-bit
    // indices reach them; else a new one starts.
    const Texture* texture = graphic.mainTexture();
    const Clip2D mode = clipped ? Clip2D::Scissor : Clip2D::None;
    const Batch2D* last = list.batches.empty() ? nullptr : &list.batches.back();
    // The vertices are written in world space, so a batch with a matrix of its own would transform
    // them again. The clip rectangle is compared only when clipping is on.
    if (last == nullptr || last->texture != texture || last->clip != mode || (clipped && last->clipRect != clip) ||
        last->blend != Blend2D::Alpha || last->matrix != Matrix4x4::identity ||
        last->vertexCount + count > DrawList2D::kMaxBatchVertices) {
        Batch2D settings;
        settings.texture = texture;
        settings.clip = mode;
        if (clipped) settings.clipRect = clip;
        list.Begin(settings);
    }
    // Taken after Begin, which may have added the batch this refers to.
    Batch2D& batch = list.batches.back();
    const Matrix4x4 toWorld = graphic.transform().localToWorldMatrix();
    // Indices count from the batch's first vertex, not the list's: index 2 of a mesh joining a
    // batch of 8 vertices becomes 10. The limit checked above keeps the sum within 16 bits.
    const auto base = static_cast<uint32_t>(batch.vertexCount);
    // Most graphics are neither tinted nor faded: their vertex colours go as they are.
    const bool plain = tint.r == 1.0f && tint.g == 1.0f && tint.b == 1.0f && a == 1.0f;
    for (const CanvasVertex& v : mesh.vertices()) {
        Vertex2D& out = list.vertices.emplace_back();
        out.position = toWorld.MultiplyPoint3x4(v.position);
        out.uv = Vector2(v.uv0.x, v.uv0.y);
        // The tint is applied at this point, so a changing tint or group alpha needs no mesh
        // rebuild. A channel of 200 under a tint of 0.5 comes out as 100.
        out.color = plain ? v.color
                          : Color32(Channel(tint.r * static_cast<float>(v.color.r) / 255.0f),
                                    Channel(tint.g * static_cast<float>(v.color.g) / 255.0f),
                                    Channel(tint.b * static_cast<float>(v.color.b) / 255.0f),
                                    Channel(a * static_cast<float>(v.color.a) / 255.0f));
    }
    for (const int32_t index : mesh.indices()) {
        list.indices.push_back(static_cast<uint16_t>(base + static_cast<uint32_t>(index)));
    }
    // Raised only after base was read, so the next mesh to join starts past these vertices.
    batch.vertexCount += count;
    batch.indexCount += static_cast<int32_t>(mesh.indices().size());
}

}  // namespace Engine
