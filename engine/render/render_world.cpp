/*
 * Keeps the registry of active cameras, lights and renderers and turns it, once per frame, into a
 * flat RenderFrame that a backend draws. Components enter and leave the registry through
 * OnActiveInHierarchyChanged. The Render phase hook runs RenderNow: callbacks first, then Collect,
 * then the hand-over of 2D lists and released ids, then the backend, then the expiry of temporary
 * targets. Collect appends renderers before lights and lights before cameras, because culling and
 * FitShadow store indices into the arrays already filled. The camera's coordinate conversions and
 * the renderers' per-instance material copies also live here.
 */
#include "engine/render/render_world.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/frame_time.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture2d.h"

namespace Engine {

namespace {

// A point is on the inner side when a*x + b*y + c*z + d is zero or more. The normal is not scaled
// to unit length, so only the sign of that sum means anything, not its size.
struct Plane {
    float a, b, c, d;
};

// The six clip planes of a view-projection matrix (clip space -w..w on each axis).
void FrustumPlanes(const Matrix4x4& m, Plane (&planes)[6]) {
    // Row 3 of the matrix yields clip w and row i the clip coordinate, so row 3 plus row i is the
    // test -w <= coordinate and row 3 minus row i the test coordinate <= w. Axis 0 fills planes 0
    // and 1, axis 1 fills 2 and 3, axis 2 fills 4 and 5.
    for (int32_t i = 0; i < 3; ++i) {
        planes[2 * i] = {m(3, 0) + m(i, 0), m(3, 1) + m(i, 1), m(3, 2) + m(i, 2), m(3, 3) + m(i, 3)};
        planes[2 * i + 1] = {m(3, 0) - m(i, 0), m(3, 1) - m(i, 1), m(3, 2) - m(i, 2), m(3, 3) - m(i, 3)};
    }
}

// False only when the box lies wholly outside one plane.
bool Intersects(const Plane (&planes)[6], const Bounds& box) {
    const Vector3 low = box.min();
    const Vector3 high = box.max();
    for (const Plane& p : planes) {
        // Picks the box corner farthest along the plane's normal; if even that one is outside, the
        // whole box is. With the plane x - 5 >= 0 and a box from x 1 to 3, the corner is 3, the
        // sum is -2 and the box is rejected.
        const float x = p.a >= 0.0f ? high.x : low.x;
        const float y = p.b >= 0.0f ? high.y : low.y;
        const float z = p.c >= 0.0f ? high.z : low.z;
        if (p.a * x + p.b * y + p.c * z + p.d < 0.0f) {
            return false;
        }
    }
    // A box beyond a corner of the frustum can straddle several planes without lying wholly
    // outside one. It is kept, which may cost a draw but loses nothing visible.
    return true;
}

// Returns the axis-aligned box around the transformed box without visiting its eight corners.
// Absolute values make each source axis add its full reach: turned 45 degrees about z, extents (1,
// 1, 0) give 0.707 + 0.707 = 1.414 on x and y.
Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
    const Vector3 center = m.MultiplyPoint3x4(local.center);
    const Vector3 e = local.extents;
    Vector3 extents;
    extents.x = std::fabs(m(0, 0)) * e.x + std::fabs(m(0, 1)) * e.y + std::fabs(m(0, 2)) * e.z;
    extents.y = std::fabs(m(1, 0)) * e.x + std::fabs(m(1, 1)) * e.y + std::fabs(m(1, 2)) * e.z;
    extents.z = std::fabs(m(2, 0)) * e.x + std::fabs(m(2, 1)) * e.y + std::fabs(m(2, 2)) * e.z;
    Bounds result;
    result.center = center;
    result.extents = extents;
    return result;
}

// A stable insertion sort: cameras are few, and std::stable_sort takes a buffer from the
// heap each frame.
template <typename T, typename Less>
void SortKeepingOrder(std::vector<T>& items, Less less) {
    for (size_t i = 1; i < items.size(); ++i) {
        // Less must be strict. An item stops at an equal neighbour, so cameras of the same depth
        // stay in the order they were registered.
        for (size_t j = i; j > 0 && less(items[j], items[j - 1]); --j) std::swap(items[j], items[j - 1]);
    }
}

// Costs a linear search and a shift, but the order of the remaining items matters: it settles ties
// between cameras of equal depth and which tagged camera Camera::main finds first. An item that is
// not in the list is ignored.
template <typename T>
void EraseKeepingOrder(std::vector<T*>& list, T& item) {
    auto it = std::find(list.begin(), list.end(), &item);
    if (it != list.end()) {
        list.erase(it);
    }
}

}  // namespace

void RenderFrame::Clear() {
    cameras.clear();
    renderers.clear();
    materials.clear();
    visible.clear();
    lights.clear();
    sun = -1;
    casters.clear();
    instances.clear();
    sprites.clear();
    bones.clear();
    lightmaps.clear();
    released.clear();
    // The lists are emptied one by one rather than removed, so cameraLists may be longer than
    // cameras; the surplus entries at the end are just empty. Settings, frame count and lightmap
    // mode are left alone here because Collect assigns them right after clearing.
    for (DrawList2D& list : cameraLists) list.Clear();
    overlay.Clear();
}

void RecordingRenderBackend::Render(const RenderFrame& frame) {
    // The arrays are copied, but the camera, renderer and mesh pointers inside them still refer to
    // the live objects, so they must not be followed once those objects are gone.
    last_ = frame;
    ++frames_;
}

void RecordingRenderBackend::RenderCamera(const RenderFrame& frame) {
    lastCamera_ = frame;
    CameraRender& record = cameraRenders_.emplace_back();
    record.frameCount = frame.frameCount;
    if (!frame.cameras.empty()) {
        // Collect puts exactly one camera into a frame made for RenderCamera, so the front entry
        // is the one asked for.
        const CameraDraw& draw = frame.cameras.front();
        record.cameraId = draw.camera->GetInstanceID();
        record.visibleCount = draw.visibleCount;
        // A null target means the camera draws to the screen; the size fields of the record then
        // keep their initial values.
        if (draw.target != nullptr) {
            record.width = draw.target->width();
            record.height = draw.target->height();
            record.depth = draw.target->depth();
            record.antiAliasing = draw.target->antiAliasing();
        }
    }
}

void RecordingRenderBackend::ReadPixels(const RenderTexture& source, Texture2D& destination) {
    // Only the sizes of both sides are noted. The destination's pixels are left as they were.
    pixelReads_.push_back(PixelRead{source.width(), source.height(), destination.width(), destination.height()});
}

RenderWorld::RenderWorld(PlayerContext& context) {
    // Installs the recording backend, so that backend_ is set before the hook can fire.
    set_backend(nullptr);
    // The hook captures this, so the world has to exist for as long as the context runs its Render
    // phase.
    context.AddPhaseHook(FramePhase::Render, [this] { RenderNow(); });
}

RenderWorld::~RenderWorld() {
    // Components that outlive the world (templates freed later) must not reach back.
    for (Camera* camera : cameras_) camera->worldIndex_ = -1;
    // A negative index makes a later Remove return at once and keeps the renderer's destructor
    // from looking for a world.
    for (Renderer* renderer : renderers_) renderer->worldIndex_ = -1;
    for (Light* light : lights_) light->worldIndex_ = -1;
}

RenderWorld& RenderWorld::Current() { return PlayerContext::Require().render(); }

void RenderWorld::set_backend(std::unique_ptr<RenderBackend> backend) {
    if (backend == nullptr) {
        auto recording = std::make_unique<RecordingRenderBackend>();
        // A plain pointer to the object that backend_ is about to own; it has to be taken before
        // the move empties the local.
        recording_ = recording.get();
        backend_ = std::move(recording);
        return;
    }
    // Null when the new backend is of another kind. It is updated together with backend_, since
    // the recorder it pointed to before dies with the old backend in the next line.
    recording_ = dynamic_cast<RecordingRenderBackend*>(backend.get());
    backend_ = std::move(backend);
}

void RenderWorld::Add(Camera& camera) {
    if (camera.worldIndex_ < 0) {
        // For cameras and lights the index is only a flag, 0 for registered and -1 for not. A real
        // position would go stale, because removal shifts the later entries.
        camera.worldIndex_ = 0;
        cameras_.push_back(&camera);
    }
}
void RenderWorld::Remove(Camera& camera) {
    if (camera.worldIndex_ >= 0) {
        camera.worldIndex_ = -1;
        EraseKeepingOrder(cameras_, camera);
        // A pre-cull callback may remove the very camera it was called for; Camera::current must
        // not go on returning it.
        if (current_ == &camera) current_ = nullptr;
    }
}
void RenderWorld::Add(Light& light) {
    if (light.worldIndex_ < 0) {
        light.worldIndex_ = 0;
        lights_.push_back(&light);
    }
}
void RenderWorld::Remove(Light& light) {
    if (light.worldIndex_ >= 0) {
        light.worldIndex_ = -1;
        EraseKeepingOrder(lights_, light);
    }
}
// Renderers are many: removal swaps the last one into the freed place.
void RenderWorld::Add(Renderer& renderer) {
    if (renderer.worldIndex_ < 0) {
        // Here the index is the true position in renderers_, which lets Remove work without a
        // search.
        renderer.worldIndex_ = static_cast<int32_t>(renderers_.size());
        renderers_.push_back(&renderer);
    }
}
void RenderWorld::Remove(Renderer& renderer) {
    if (renderer.worldIndex_ < 0) {
        return;
    }
    const auto index = static_cast<size_t>(renderer.worldIndex_);
    // Removing A from [A, B, C] moves C to place 0, sets its index to 0 and leaves [C, B]. If the
    // removed renderer is itself the last one, it is assigned to its own place and then popped.
    renderers_[index] = renderers_.back();
    renderers_[index]->worldIndex_ = static_cast<int32_t>(index);
    renderers_.pop_back();
    // Has to come after the moved entry's index is written: when the renderer is the last one,
    // both are the same object and the -1 must win.
    renderer.worldIndex_ = -1;
}

void RenderWorld::SetStatic(int32_t nodeId, bool isStatic) {
    if (isStatic) {
        staticNodes_.insert(nodeId);
    } else {
        staticNodes_.erase(nodeId);
    }
}

void RenderWorld::RenderNow() {
    // Callbacks may enable, disable or destroy anything, so they run on handles taken
    // beforehand, and the frame is collected only once they are all done.
    std::vector<Ref<Camera>>& order = preCullOrder_;
    // The list is a member so that its storage is reused from frame to frame.
    order.clear();
    for (Camera* camera : cameras_) {
        if (camera->enabled()) order.emplace_back(camera);
    }
    // Sorting happens before the first callback, while the handles still point to live cameras, so
    // the comparison may follow them without a check.
    SortKeepingOrder(order, [](const Ref<Camera>& a, const Ref<Camera>& b) { return a->depth() < b->depth(); });
    for (const Ref<Camera>& camera : order) {
        // An earlier camera's callback may have destroyed, disabled or deactivated this one since
        // the list was made.
        if (!camera || !camera->enabled() || camera->worldIndex_ < 0) {
            continue;
        }
        current_ = camera.get();
        // Caught per camera, so that a failing callback is logged and the other cameras still get
        // theirs.
        try {
            onPreCull_.Invoke(camera.get());
        } catch (const std::exception& error) {
            Log::Exception(error, Ref<Object>(camera.get()));
        }
    }
    current_ = nullptr;
    order.clear();
    try {
        onDraw2D_.Invoke();
    } catch (const std::exception& error) {
        Log::Exception(error);
    }
    // Must come before the two steps below: it clears the whole frame, overlay and released ids
    // included, and would wipe what they hand over.
    Collect(frame_);
    HandOverLists(frame_);
    // Collect has just emptied the frame's list, so the swap leaves released_ empty and each noted
    // id goes out with one frame only.
    frame_.released.swap(released_);
    backend_->Render(frame_);
    // Counts finished frames and serves as the clock for temporary targets, so it advances before
    // they are checked.
    ++renders_;
    ExpireTemporaries();
}

// Draws one camera at once, outside the frame's normal run. It reuses frame_ and also delivers the
// released ids, but it raises no callbacks, leaves pending 2D lists for the next RenderNow and
// does not advance the clock of the temporary targets.
void RenderWorld::RenderCamera(const Camera& camera) {
    Collect(frame_, &camera);
    frame_.released.swap(released_);
    backend_->RenderCamera(frame_);
}

DrawList2D& RenderWorld::CameraList(const Camera& camera) {
    const int32_t id = camera.GetInstanceID();
    // All slots are searched for the id before a free one is taken; otherwise a camera could end
    // up with two lists, and only one would be handed over.
    for (PendingList& pending : cameraLists_) {
        if (pending.cameraId == id) return pending.list;
    }
    // A slot whose list is empty is free for another camera.
    for (PendingList& pending : cameraLists_) {
        // A list that was handed out but is still empty counts as free too, so a caller should
        // fill it before another camera asks for one.
        if (pending.list.empty()) {
            pending.cameraId = id;
            return pending.list;
        }
    }
    PendingList& made = cameraLists_.emplace_back();
    made.cameraId = id;
    return made.list;
}

// Swaps rather than copies, so both sides keep their memory from frame to frame.
void RenderWorld::HandOverLists(RenderFrame& frame) {
    // Emptied before the swap, so that overlay_ starts the next frame with nothing in it.
    frame.overlay.Clear();
    std::swap(frame.overlay, overlay_);
    // Only grows. List i belongs to frame.cameras[i], so this has to run after Collect has sorted
    // the cameras.
    if (frame.cameraLists.size() < frame.cameras.size()) frame.cameraLists.resize(frame.cameras.size());
    for (size_t i = 0; i < frame.cameras.size(); ++i) {
        const int32_t id = frame.cameras[i].camera->GetInstanceID();
        for (PendingList& pending : cameraLists_) {
            if (pending.cameraId == id && !pending.list.empty()) {
                frame.cameraLists[i].Clear();
                std::swap(frame.cameraLists[i], pending.list);
                break;
            }
        }
    }
    // A list for a camera that does not draw this frame is dropped.
    for (PendingList& pending : cameraLists_) pending.list.Clear();
}

void RenderWorld::NoteReleased(int32_t instanceId) {
    // Without a current context there is no world whose backend could be told, and the id is
    // dropped.
    PlayerContext* context = PlayerContext::Current();
    if (context != nullptr) context->render().released_.push_back(instanceId);
}

RenderTexture& RenderWorld::GetTemporary(int32_t width, int32_t height, int32_t depth, int32_t antiAliasing) {
    // Raised before the search, so that a request for 0 samples matches a target stored with 1.
    antiAliasing = std::max(antiAliasing, 1);
    for (Temporary& entry : temporaries_) {
        // The handle is tested because a target may have been destroyed elsewhere while its entry
        // remains. A reused target is returned as it is, without being cleared here.
        if (!entry.inUse && entry.target && entry.width == width && entry.height == height && entry.depth == depth &&
            entry.antiAliasing == antiAliasing) {
            entry.inUse = true;
            return *entry.target;
        }
    }
    RenderTexture& target = RenderTexture::Create(width, height, depth);
    target.set_name("TempBuffer");
    target.set_antiAliasing(antiAliasing);
    // Keeps the values that were asked for, with the adjusted sample count, and later requests are
    // matched against these rather than against the target itself.
    temporaries_.push_back(Temporary{Ref<RenderTexture>(&target), width, height, depth, antiAliasing, true, 0});
    return target;
}

// The target is not destroyed but becomes free for the next matching GetTemporary, and is stamped
// with the current render count so that ExpireTemporaries can tell its age.
void RenderWorld::ReleaseTemporary(RenderTexture& target) {
    for (Temporary& entry : temporaries_) {
        if (entry.target.get() == &target) {
            entry.inUse = false;
            entry.releasedAt = renders_;
            return;
        }
    }
    Log::Warning("RenderTexture.ReleaseTemporary: " + target.name() + " is not a temporary target");
}

void RenderWorld::ExpireTemporaries() {
    constexpr int32_t kUnusedFrames = 30;
    for (size_t i = 0; i < temporaries_.size();) {
        Temporary& entry = temporaries_[i];
        // A target released at render count 100 is destroyed when the count reaches 130, unless it
        // was taken again. Entries whose target is already gone are dropped whatever their state.
        if (!entry.target || (!entry.inUse && renders_ - entry.releasedAt >= kUnusedFrames)) {
            // The handle is copied first because erase invalidates the reference to the entry. The
            // entry leaves the list before its target is destroyed.
            const Ref<RenderTexture> target = entry.target;
            temporaries_.erase(temporaries_.begin() + static_cast<ptrdiff_t>(i));
            if (target) Object::DestroyImmediate(Ref<Object>(target.get()));
        } else {
            // Advances only when nothing was erased, as an erase moves the next entry into place
            // i.
            ++i;
        }
    }
}

// Rebuilds the frame from the registry. With a camera given in only, that camera is the sole one
// collected, even if it is disabled or not registered.
void RenderWorld::Collect(RenderFrame& frame, const Camera* only) const {
    frame.Clear();
    frame.frameCount = PlayerContext::Current() != nullptr ? PlayerContext::Current()->time().frameCount() : 0;
    frame.settings = settings_;
    frame.lightmaps = lightmaps_;
    frame.lightmapsMode = lightmapsMode_;
    frame.renderers.reserve(renderers_.size());
    for (const Renderer* renderer : renderers_) {
        // The registry holds what is active in the hierarchy; the component's own switch is tested
        // afresh for each frame.
        if (!renderer->enabled_) {
            continue;
        }
        RendererDraw& draw = frame.renderers.emplace_back();
        draw.renderer = renderer;
        draw.mesh = renderer->drawnMesh();
        draw.localToWorld = renderer->transform().localToWorldMatrix();
        // Without a mesh the bounds shrink to a point at the node's position, so culling still has
        // something to test.
        draw.bounds = draw.mesh != nullptr ? TransformBounds(draw.localToWorld, draw.mesh->bounds())
                                           : Bounds(draw.localToWorld.MultiplyPoint3x4(Vector3()), Vector3());
        draw.layer = renderer->sceneNode().layer();
        // Materials of all renderers share one array, and each draw holds its range: with 3
        // already stored, a renderer with 2 gets first 3 and count 2. Null materials are stored as
        // well, so positions keep matching the renderer's slots.
        draw.firstMaterial = static_cast<int32_t>(frame.materials.size());
        draw.materialCount = static_cast<int32_t>(renderer->materials_.size());
        for (const Ref<Material>& material : renderer->materials_) {
            frame.materials.push_back(material.get());
        }
        draw.lightmapIndex = renderer->lightmapIndex_;
        draw.lightmapScaleOffset = renderer->lightmapScaleOffset_;
        draw.shadowCastingMode = renderer->shadowCastingMode_;
        draw.receiveShadows = renderer->receiveShadows_;
        draw.firstInstance = static_cast<int32_t>(frame.instances.size());
        draw.firstBone = static_cast<int32_t>(frame.bones.size());
        // Comes last because it may replace values set above, as SkinnedMeshRenderer does with the
        // bounds and matrix. The start indices have to be in place before it appends. Its result
        // is not used, so the draw stays in the list either way.
        renderer->AppendDrawn(frame, draw);
    }
    for (const Light* light : lights_) {
        if (!light->enabled()) {
            continue;
        }
        const Transform& t = light->transform();
        // The values are listed in the order of LightDraw's members, so a change of that order has
        // to be made here too.
        frame.lights.push_back(LightDraw{light, light->type_, light->color_, light->intensity_, light->range_,
                                         light->spotAngle_, light->shadows_, light->shadowStrength_,
                                         light->cullingMask_, light->renderMode_, t.position(), t.forward()});
    }
    frame.sun = -1;
    // The sun named in the settings counts only if it is among the collected lights and
    // directional; otherwise the brightest directional light is taken, and -1 remains if there is
    // none.
    const Light* wanted = settings_.sun.get();
    for (size_t i = 0; i < frame.lights.size(); ++i) {
        const LightDraw& light = frame.lights[i];
        if (light.type != LightType::Directional) continue;
        if (wanted != nullptr && light.light == wanted) {
            frame.sun = static_cast<int32_t>(i);
            break;
        }
        const auto brightness = [](const LightDraw& l) {
            // Weights the channels by how bright they look to the eye. White at intensity 1 scores
            // 1.0 and beats pure blue at intensity 5, which scores 5 * 0.114 = 0.57.
            return l.intensity * (0.299f * l.color.r + 0.587f * l.color.g + 0.114f * l.color.b);
        };
        // Strictly brighter, so of two equal lights the one registered first is kept.
        if (frame.sun < 0 || brightness(light) > brightness(frame.lights[static_cast<size_t>(frame.sun)])) {
            frame.sun = static_cast<int32_t>(i);
        }
    }
    // A wanted sun found after a brighter light still wins.
    for (size_t i = 0; wanted != nullptr && i < frame.lights.size(); ++i) {
        if (frame.lights[i].light == wanted && frame.lights[i].type == LightType::Directional) {
            frame.sun = static_cast<int32_t>(i);
        }
    }
    frame.shadowResolution = shadowResolution_;
    auto addCamera = [&frame](const Camera* camera) {
        CameraDraw& draw = frame.cameras.emplace_back();
        draw.camera = camera;
        draw.depth = camera->depth_;
        draw.worldToCamera = camera->worldToCameraMatrix();
        draw.projection = camera->projectionMatrix();
        draw.position = camera->transform().position();
        draw.pixelRect = camera->pixelRect();
        draw.clearFlags = camera->clearFlags_;
        draw.backgroundColor = camera->backgroundColor_;
        draw.target = camera->targetTexture_.get();
    };
    if (only != nullptr) {
        addCamera(only);
    } else {
        for (const Camera* camera : cameras_) {
            if (camera->enabled()) addCamera(camera);
        }
    }
    // Lower depth comes first, by the same rule as the pre-cull callbacks. The indices used by
    // HandOverLists refer to this order.
    SortKeepingOrder(frame.cameras, [](const CameraDraw& a, const CameraDraw& b) { return a.depth < b.depth; });
    for (CameraDraw& draw : frame.cameras) {
        Plane planes[6];
        // Projection times view yields planes in world space, so the renderers' world bounds can
        // be tested without being transformed for each camera.
        FrustumPlanes(draw.projection * draw.worldToCamera, planes);
        const auto mask = static_cast<uint32_t>(draw.camera->cullingMask_);
        draw.firstVisible = static_cast<int32_t>(frame.visible.size());
        for (size_t i = 0; i < frame.renderers.size(); ++i) {
            const RendererDraw& r = frame.renderers[i];
            // Layer n is bit n of the mask: mask 5 has bits 0 and 2 set and shows layers 0 and 2.
            // Layers must lie between 0 and 31 for the shift to be defined.
            if ((mask & (1u << static_cast<uint32_t>(r.layer))) != 0 && Intersects(planes, r.bounds)) {
                frame.visible.push_back(static_cast<int32_t>(i));
            }
        }
        // Each camera owns one unbroken run of frame.visible, so nothing else may be appended
        // between its first index and this count.
        draw.visibleCount = static_cast<int32_t>(frame.visible.size()) - draw.firstVisible;
        FitShadow(frame, draw);
    }
}

// The shadow of the frame's sun for one camera. The part of the camera's view within the
// shadow distance is boxed in the light's own space; casters are the renderers whose bounds
// meet that box across x and y and lie anywhere towards the light from its far side, so
// that a caster out of the camera's sight still throws its shadow into it.
void RenderWorld::FitShadow(RenderFrame& frame, CameraDraw& draw) const {
    // Set before the early returns, so that a camera without a shadow is left with a valid, empty
    // range of casters.
    draw.shadows = false;
    draw.firstCaster = static_cast<int32_t>(frame.casters.size());
    draw.casterCount = 0;
    if (frame.sun < 0) return;
    const LightDraw& sun = frame.lights[static_cast<size_t>(frame.sun)];
    if (sun.shadows == LightShadows::None || shadowDistance_ <= 0.0f) return;
    const Camera& camera = *draw.camera;
    const float nearPlane = camera.nearClipPlane_;
    // The distance counts from the near plane: near 0.3 and distance 50 end the slice at 50.3,
    // unless the camera's far plane comes first.
    const float farPlane = std::min(camera.farClipPlane_, nearPlane + shadowDistance_);
    if (farPlane <= nearPlane) return;
    // The slice's corners in world space, from the camera's own frustum.
    const Matrix4x4 toWorld = draw.worldToCamera.inverse();
    const float aspect = draw.pixelRect.height > 0.0f ? draw.pixelRect.width / draw.pixelRect.height : 1.0f;
    // Turns world space so that the light shines along +z; a smaller z is then nearer to the
    // light. There is no translation, because a directional light has no position that matters.
    const Matrix4x4 light = Matrix4x4::Rotate(Quaternion::Inverse(Quaternion::LookRotation(sun.direction)));
    Vector3 low(1e30f, 1e30f, 1e30f);
    Vector3 high(-1e30f, -1e30f, -1e30f);
    // Two depths, two sides and two heights give the slice's eight corners, which low and high
    // enclose.
    for (const float depth : {nearPlane, farPlane}) {
        // An orthographic view is equally high at both depths, while a perspective one grows with
        // depth: at 60 degrees and depth 10 the half height is 10 * tan(30) = 5.77.
        const float halfHeight = camera.orthographic_ ? camera.orthographicSize_
                                                      : depth * Mathf::Tan(camera.fieldOfView_ * 0.5f * Mathf::Deg2Rad);
        const float halfWidth = halfHeight * aspect;
        for (const float x : {-halfWidth, halfWidth}) {
            for (const float y : {-halfHeight, halfHeight}) {
                // The view looks down -z in camera space.
                const Vector3 corner = light.MultiplyPoint3x4(toWorld.MultiplyPoint3x4(Vector3(x, y, -depth)));
                low = Vector3::Min(low, corner);
                high = Vector3::Max(high, corner);
            }
        }
    }
    const auto mask = static_cast<uint32_t>(sun.cullingMask);
    // Starts at the slice's side facing the light and moves towards the light as casters in front
    // of the slice are found.
    float nearest = low.z;
    for (size_t i = 0; i < frame.renderers.size(); ++i) {
        const RendererDraw& r = frame.renderers[i];
        if (r.shadowCastingMode == ShadowCastingMode::Off || r.mesh == nullptr) continue;
        // Only the light's mask counts here; a renderer on a layer hidden from the camera can
        // still cast.
        if ((mask & (1u << static_cast<uint32_t>(r.layer))) == 0) continue;
        const Bounds box = TransformBounds(light, r.bounds);
        const Vector3 a = box.min();
        const Vector3 b = box.max();
        // There is deliberately no test for b.z < low.z: such a box lies between the light and the
        // slice and can throw a shadow into it. Only boxes wholly behind the slice are skipped
        // along z.
        if (b.x < low.x || a.x > high.x || b.y < low.y || a.y > high.y || a.z > high.z) continue;
        nearest = std::min(nearest, a.z);
        frame.casters.push_back(static_cast<int32_t>(i));
    }
    draw.casterCount = static_cast<int32_t>(frame.casters.size()) - draw.firstCaster;
    // Set even when no caster was found, so shadows being on does not mean that casterCount is
    // above zero.
    draw.shadows = true;
    // A little room on every side, so that the edge texels still belong to the slice.
    const float margin = 0.01f * std::max(high.x - low.x, high.y - low.y) + 0.01f;
    // World size of one shadow map texel along the longer side: (100 + 2.02) / 1024 is about
    // 0.0996. A resolution below 1 is treated as 1 to avoid dividing by zero.
    draw.shadowTexel =
        (std::max(high.x - low.x, high.y - low.y) + 2.0f * margin) / static_cast<float>(std::max(shadowResolution_, 1));
    // Applied from right to left: world to light space, then the z flip that Ortho expects, as in
    // the camera's own view matrix, then the projection. The depth range begins at the nearest
    // caster, so casters in front of the slice are not clipped away.
    draw.shadowViewProjection = Matrix4x4::Ortho(low.x - margin, high.x + margin, low.y - margin, high.y + margin,
                                                 nearest - margin, high.z + margin) *
                                Matrix4x4::Scale(Vector3(1.0f, 1.0f, -1.0f)) * light;
}

// --- settings facades ---

RenderSettingsData& RenderSettings::data() { return RenderWorld::Current().settings(); }

// Returns a copy, so changes to it take effect only when passed back through set_lightmaps.
std::vector<LightmapData> LightmapSettings::lightmaps() { return RenderWorld::Current().lightmaps(); }
void LightmapSettings::set_lightmaps(std::vector<LightmapData> value) {
    RenderWorld::Current().lightmaps() = std::move(value);
}
LightmapsMode LightmapSettings::lightmapsMode() { return RenderWorld::Current().lightmapsMode(); }
void LightmapSettings::set_lightmapsMode(LightmapsMode value) { RenderWorld::Current().set_lightmapsMode(value); }

void StaticNodes::Set(const SceneNode& node, bool isStatic) {
    RenderWorld::Current().SetStatic(node.GetInstanceID(), isStatic);
}
bool StaticNodes::IsStatic(const SceneNode& node) { return RenderWorld::Current().IsStatic(node.GetInstanceID()); }

// --- camera ---

void Camera::OnActiveInHierarchyChanged(bool active) {
    RenderWorld& world = RenderWorld::Current();
    // Add and Remove both ignore a repeated call, so being told the same state twice does no harm.
    active ? world.Add(*this) : world.Remove(*this);
}

void Camera::Render() { RenderWorld::Current().RenderCamera(*this); }

Rect Camera::pixelRect() const {
    const float w =
        targetTexture_ ? static_cast<float>(targetTexture_->width()) : static_cast<float>(Device::screenWidth());
    const float h =
        targetTexture_ ? static_cast<float>(targetTexture_->height()) : static_cast<float>(Device::screenHeight());
    // Each edge is clamped by itself, so a rectangle that sticks out is cut, not shifted: x 0.75
    // and width 0.5 on a 1000 pixel wide target give x 750 and width 250.
    const float x0 = std::clamp(rect_.x, 0.0f, 1.0f);
    const float y0 = std::clamp(rect_.y, 0.0f, 1.0f);
    const float x1 = std::clamp(rect_.x + rect_.width, 0.0f, 1.0f);
    const float y1 = std::clamp(rect_.y + rect_.height, 0.0f, 1.0f);
    return Rect(x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h);
}

int32_t Camera::pixelWidth() const { return static_cast<int32_t>(pixelRect().width); }
int32_t Camera::pixelHeight() const { return static_cast<int32_t>(pixelRect().height); }

float Camera::aspect() const {
    const Rect r = pixelRect();
    // An empty rectangle yields 1, which spares the projection a division by zero.
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The node looks along +z but view space looks down -z, hence the flip: a point 5 units ahead
    // gets z -5. The node's scale is left out, so scaling a parent does not distort the view.
    return Matrix4x4::Scale(Vector3(1.0f, 1.0f, -1.0f)) *
           Matrix4x4::TRS(t.position(), t.rotation(), Vector3(1.0f, 1.0f, 1.0f)).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic_) {
        const float h = orthographicSize_;
        // orthographicSize_ is half the height: size 5 at aspect 2 shows 20 by 10 units.
        const float w = h * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane_, farClipPlane_);
    }
    return Matrix4x4::Perspective(fieldOfView_, aspect(), nearClipPlane_, farClipPlane_);
}

// Maps the view to 0..1 on x and y, with (0.5, 0.5) at the centre, and returns the distance ahead
// as z, not flipped. In perspective, a point behind the camera has negative z and its x and y come
// out mirrored.
Vector3 Camera::WorldToViewportPoint(const Vector3& position) const {
    const Transform& t = transform();
    const Vector3 local = Quaternion::Inverse(t.rotation()) * (position - t.position());
    float halfHeight = orthographicSize_;
    if (!orthographic_) {
        halfHeight = Mathf::Tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad) * local.z;
    }
    const float halfWidth = halfHeight * aspect();
    return Vector3(0.5f + local.x / (2.0f * halfWidth), 0.5f + local.y / (2.0f * halfHeight), local.z);
}

// The reverse of WorldToViewportPoint, with z as the distance ahead of the camera. In perspective
// the view has no extent at z 0, so each such point returns the camera's own position.
Vector3 Camera::ViewportToWorldPoint(const Vector3& position) const {
    const Transform& t = transform();
    float halfHeight = orthographicSize_;
    if (!orthographic_) {
        halfHeight = Mathf::Tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad) * position.z;
    }
    const float halfWidth = halfHeight * aspect();
    const Vector3 local((position.x - 0.5f) * 2.0f * halfWidth, (position.y - 0.5f) * 2.0f * halfHeight, position.z);
    return t.position() + t.rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& position) const {
    const Rect r = pixelRect();
    // Adds the rectangle's origin, so the result is in pixels of the whole target rather than of
    // the camera's part of it.
    return Vector3(r.x + position.x * r.width, r.y + position.y * r.height, position.z);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& position) const {
    const Rect r = pixelRect();
    // A rectangle without width or height maps to 0 instead of dividing by zero.
    return Vector3(r.width != 0.0f ? (position.x - r.x) / r.width : 0.0f,
                   r.height != 0.0f ? (position.y - r.y) / r.height : 0.0f, position.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position) const {
    return ViewportToScreenPoint(WorldToViewportPoint(position));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

// The first enabled camera with the tag in order of registration, whatever its depth; null if
// there is none.
Camera* Camera::main() {
    for (Camera* camera : RenderWorld::Current().cameras()) {
        if (camera->enabled() && camera->CompareTag("MainCamera")) {
            return camera;
        }
    }
    return nullptr;
}

// Lists cameras in order of registration, not in the order they are drawn.
std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> result;
    for (Camera* camera : RenderWorld::Current().cameras()) {
        if (camera->enabled()) result.push_back(camera);
    }
    return result;
}

// Set only while RenderNow runs the pre-cull callback of a camera, and null otherwise.
Camera* Camera::current() { return RenderWorld::Current().current(); }
Event<Camera*>& Camera::onPreCull() { return RenderWorld::Current().onPreCull(); }

// --- light ---

void Light::OnActiveInHierarchyChanged(bool active) {
    RenderWorld& world = RenderWorld::Current();
    active ? world.Add(*this) : world.Remove(*this);
}

// --- renderers ---

Renderer::~Renderer() {
    // The context is tested because a renderer may be destroyed after it is gone, when there is no
    // world left to leave.
    if (worldIndex_ >= 0 && PlayerContext::Current() != nullptr) {
        RenderWorld::Current().Remove(*this);
    }
    // Only the copies made by OwnCopy are destroyed. Materials in adopted_ were handed in from
    // outside and are left alone.
    for (const Ref<Material>& copy : instances_) {
        Object::Destroy(Ref<Object>(copy.get()));
    }
}

void Renderer::OnActiveInHierarchyChanged(bool active) {
    RenderWorld& world = RenderWorld::Current();
    active ? world.Add(*this) : world.Remove(*this);
}

Ref<Material> Renderer::sharedMaterial() const { return materials_.empty() ? Ref<Material>() : materials_[0]; }

void Renderer::set_sharedMaterial(const Ref<Material>& value) {
    if (materials_.empty()) {
        materials_.push_back(value);
    } else {
        materials_[0] = value;
    }
}

// Makes sure that the slot holds a material this renderer may change without affecting others,
// copying a shared one on first use. The slot must exist; an empty handle in it is returned as it
// is.
Ref<Material> Renderer::OwnCopy(size_t slot) {
    const Ref<Material>& held = materials_[slot];
    if (!held) {
        return held;
    }
    // A material that was copied or adopted before is returned unchanged, so repeated calls yield
    // the same object rather than a new copy each time.
    for (const auto* list : {&instances_, &adopted_}) {
        for (const Ref<Material>& own : *list) {
            if (own.get() == held.get()) {
                return held;
            }
        }
    }
    Material& copy = Material::CreateCopy(*held);
    copy.set_name(held->name() + " (Instance)");
    Ref<Material> handle(&copy);
    // Forgets copies that were destroyed elsewhere, so the list does not fill with dead handles.
    std::erase_if(instances_, [](const Ref<Material>& m) { return !m; });
    instances_.push_back(handle);
    // held refers to this very slot, so the copy and its name have to be made before the slot is
    // overwritten. A copy replaced later stays in instances_ until the renderer is destroyed.
    materials_[slot] = handle;
    return handle;
}

void Renderer::set_material(const Ref<Material>& value) {
    set_sharedMaterial(value);
    std::erase_if(adopted_, [](const Ref<Material>& m) { return !m; });
    if (value) {
        // Adopting the material makes a later material() return this object itself; one set
        // through set_sharedMaterial would be copied at that point.
        adopted_.push_back(value);
    }
}

// Reading has a side effect: a shared material is replaced by a copy. Use sharedMaterial to look
// without copying.
Ref<Material> Renderer::material() { return materials_.empty() ? Ref<Material>() : OwnCopy(0); }

Ref<Material> Renderer::materialAt(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= materials_.size()) {
        return {};
    }
    return OwnCopy(static_cast<size_t>(index));
}

std::vector<Ref<Material>> Renderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i) {
        OwnCopy(i);
    }
    // The returned vector is a copy; replacing its entries does not change the renderer's slots,
    // but its handles refer to the materials in use.
    return materials_;
}

Bounds Renderer::bounds() const {
    const Matrix4x4 m = transform().localToWorldMatrix();
    const Mesh* mesh = drawnMesh();
    return mesh != nullptr ? TransformBounds(m, mesh->bounds()) : Bounds(m.MultiplyPoint3x4(Vector3()), Vector3());
}

bool Renderer::isStatic() const { return StaticNodes::IsStatic(sceneNode()); }

bool SkinnedMeshRenderer::AppendDrawn(RenderFrame& frame, RendererDraw& draw) const {
    const Mesh* mesh = sharedMesh_.get();
    // The draw keeps the values that Collect gave it and adds no bones.
    if (mesh == nullptr) return false;
    // Placed by the root bone's pose (the node's without one): cheap bounds for culling.
    const Transform* root = rootBone_.get();
    const Matrix4x4 pose = root != nullptr ? root->localToWorldMatrix() : transform().localToWorldMatrix();
    draw.bounds = TransformBounds(pose, mesh->bounds());
    // Skinning needs exactly one weight entry per vertex.
    if (mesh->boneWeights().size() != mesh->vertices().size() || mesh->vertices().empty()) {
        draw.localToWorld = pose;  // without weights: rigid at the root bone
        return true;
    }
    // Bones and bind poses pair up by position, so extras on either side are ignored.
    size_t count = std::min(bones_.size(), mesh->bindposes().size());
    if (count > kMaxBones) {
        // Remembers the last mesh warned about, so the same mesh does not fill the log frame after
        // frame.
        if (warnedMesh_ != mesh->GetInstanceID()) {
            warnedMesh_ = mesh->GetInstanceID();
            Log::Warning("Mesh " + mesh->name() + " has " + std::to_string(count) + " bones: the first " +
                         std::to_string(kMaxBones) + " are used");
        }
        count = kMaxBones;
    }
    // The bone matrices already carry vertices into world space; a node matrix on top would move
    // them twice.
    draw.localToWorld = Matrix4x4::identity;
    draw.firstBone = static_cast<int32_t>(frame.bones.size());
    for (size_t i = 0; i < count; ++i) {
        const Transform* bone = bones_[i].get();
        // A missing bone still gets an entry, following the root pose, because skipping it would
        // shift the indices of the bones after it.
        const Matrix4x4 world = bone != nullptr ? bone->localToWorldMatrix() : pose;
        // The bind pose takes a vertex from mesh space into the bone's space, and the bone's
        // present matrix takes it from there to the world.
        frame.bones.push_back(world * mesh->bindposes()[i]);
    }
    draw.boneCount = static_cast<int32_t>(count);
    return true;
}

// The mesh is looked up through the node's MeshFilter on each call, so swapping the filter's mesh
// shows in the next frame. Null without a filter or a mesh.
const Mesh* MeshRenderer::drawnMesh() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter != nullptr ? filter->sharedMesh().get() : nullptr;
}

}  // namespace Engine
