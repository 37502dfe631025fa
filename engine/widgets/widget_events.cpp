#include "engine/widgets/widget_events.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/canvas/canvas_world.h"
#include "engine/core/input_state.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "engine/math/quaternion.h"
#include "engine/math/rect.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_root.h"
#include "engine/widgets/widget_scroll_view.h"
#include "engine/widgets/widget_world.h"

namespace Engine {

namespace {

constexpr auto kQuiet = SendMessageOptions::DontRequireReceiver;

// One axis of the box tests below: false when the segment misses the slab.
inline bool EnterSlab(float a, float b, float c, float h, float& enter, float& leave) {
    const float d = b - a;
    const float low = c - h;
    const float high = c + h;
    if (d == 0.0f) return !(a < low || a > high);
    float t0 = (low - a) / d;
    float t1 = (high - a) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    return !(enter > leave);
}

// The segment from `from` (t = 0) to `to` (t = 1) against the box around `center` with
// half sizes `half`, all in the box's space: the entry parameter, or a negative value.
float EnterBox(const Vector3& from, const Vector3& to, const Vector3& center, const Vector3& half) {
    float enter = 0.0f;
    float leave = 1.0f;
    if (!EnterSlab(from.x, to.x, center.x, std::abs(half.x), enter, leave)) return -1.0f;
    if (!EnterSlab(from.y, to.y, center.y, std::abs(half.y), enter, leave)) return -1.0f;
    if (!EnterSlab(from.z, to.z, center.z, std::abs(half.z), enter, leave)) return -1.0f;
    return enter;
}

// EnterBox for a node that is only moved (unrotated, unscaled) from its parent, on the
// parent's segment: each axis is taken into the node's space only when it is tested, so a
// box missed on its first axis costs that axis alone. The same values as ToLocal then EnterBox.
float EnterMovedBox(const Vector3& from, const Vector3& to, const Vector3& position, const Vector3& center,
                    const Vector3& half) {
    float enter = 0.0f;
    float leave = 1.0f;
    if (!EnterSlab(from.x - position.x, to.x - position.x, center.x, std::abs(half.x), enter, leave)) return -1.0f;
    if (!EnterSlab(from.y - position.y, to.y - position.y, center.y, std::abs(half.y), enter, leave)) return -1.0f;
    if (!EnterSlab(from.z - position.z, to.z - position.z, center.z, std::abs(half.z), enter, leave)) return -1.0f;
    return enter;
}

// Compared as bits: a few loads and one test instead of seven float comparisons with their
// branches, on every leaf of every cast. A pose equal but not the same bits (a rotation
// part of -0) takes the general path, which gives the same hit.
bool OnlyMoved(const Transform& transform) {
    static constexpr float kIdentity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    static constexpr float kOne[3] = {1.0f, 1.0f, 1.0f};
    const Quaternion& rotation = transform.localRotation();
    const Vector3& scale = transform.localScale();
    static_assert(sizeof(rotation) == sizeof(kIdentity) && sizeof(scale) == sizeof(kOne));
    return std::memcmp(&rotation, kIdentity, sizeof(kIdentity)) == 0 && std::memcmp(&scale, kOne, sizeof(kOne)) == 0;
}

// Inside the panel's region, or the panel does not clip.
bool InsideClip(const WidgetPanel& panel, const Vector3& point) {
    if (!panel.enabled() || panel.clipping() == WidgetPanel::Clipping::None) return true;
    const Vector3 local = panel.transform().InverseTransformPoint(point);
    const Vector4& region = panel.clipRegion();
    const Vector2& offset = panel.clipOffset();
    return !(std::abs(local.x - (region.x + offset.x)) > region.z * 0.5f ||
             std::abs(local.y - (region.y + offset.y)) > region.w * 0.5f);
}

// Inside the regions of every enabled clipping panel at and above the node.
bool InsideClips(const SceneNode& node, const Vector3& point) {
    for (const WidgetPanel* panel = node.GetComponentInParent<WidgetPanel>(true); panel != nullptr;) {
        if (!InsideClip(*panel, point)) return false;
        const SceneNode* above = panel->sceneNode().parentNode();
        panel = above != nullptr ? above->GetComponentInParent<WidgetPanel>(true) : nullptr;
    }
    return true;
}

int32_t PanelDepth(const SceneNode& node) {
    const WidgetPanel* panel = node.GetComponentInParent<WidgetPanel>(true);
    return panel != nullptr ? panel->depth() : 0;
}

// Highest panel depth, then highest widget depth, then nearest.
bool Before(const WidgetHit& a, int32_t aPanel, const WidgetHit& b, int32_t bPanel) {
    if (aPanel != bPanel) return aPanel > bPanel;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.distance < b.distance;
}

float SafeDivide(float value, float by) { return by == 0.0f ? 0.0f : value / by; }

// Two points of the parent's space in the node's own (Transform::InverseTransformPoint, one
// level). Interface nodes are mostly unrotated and unscaled: those steps are skipped then.
void ToLocal(const Transform& transform, Vector3& a, Vector3& b) {
    const Vector3& position = transform.localPosition();
    a = a - position;
    b = b - position;
    const Quaternion& rotation = transform.localRotation();
    if (rotation.x != 0.0f || rotation.y != 0.0f || rotation.z != 0.0f || rotation.w != 1.0f) {
        const Quaternion inverse = Quaternion::Inverse(rotation);
        a = inverse * a;
        b = inverse * b;
    }
    const Vector3& scale = transform.localScale();
    if (scale.x == 1.0f && scale.y == 1.0f && scale.z == 1.0f) return;
    a = Vector3(SafeDivide(a.x, scale.x), SafeDivide(a.y, scale.y), SafeDivide(a.z, scale.z));
    b = Vector3(SafeDivide(b.x, scale.x), SafeDivide(b.y, scale.y), SafeDivide(b.z, scale.z));
}

bool InMask(int32_t mask, int32_t layer) {
    return (static_cast<uint32_t>(mask) & (1u << static_cast<uint32_t>(layer))) != 0;
}

}  // namespace

WidgetEvents::WidgetEvents(PlayerContext& context) : context_(context) {}

WidgetEvents::~WidgetEvents() = default;

int32_t WidgetEvents::WidgetDepth(const SceneNode& node) {
    if (const Widget* own = node.GetComponent<Widget>()) return own->depth();
    node.GetComponentsInChildren<Widget>(false, widgets_);
    int32_t depth = std::numeric_limits<int32_t>::min();  // a bare collider lies under every widget
    for (const Widget* widget : widgets_) depth = std::max(depth, widget->depth());
    widgets_.clear();
    return depth;
}

int32_t WidgetEvents::FlatWidgetDepth(int32_t entry) {
    const Widget* own = flatRare_[static_cast<size_t>(entry)].widget;
    return own != nullptr ? own->depth() : WidgetDepth(*flat_[static_cast<size_t>(entry)].node);
}

const SceneNode* WidgetEvents::AboveRoot(int32_t entry) const {
    while (flat_[static_cast<size_t>(entry)].parent >= 0) entry = flat_[static_cast<size_t>(entry)].parent;
    return flat_[static_cast<size_t>(entry)].node->parentNode();
}

int32_t WidgetEvents::FlatPanelDepth(int32_t entry) const {
    if (const int32_t at = flatRare_[static_cast<size_t>(entry)].panelEntry; at >= 0) {
        return flatRare_[static_cast<size_t>(at)].panel->depth();
    }
    const SceneNode* above = AboveRoot(entry);
    return above != nullptr ? PanelDepth(*above) : 0;
}

bool WidgetEvents::InsideFlatClips(int32_t entry, const Vector3& point) const {
    for (int32_t at = flatRare_[static_cast<size_t>(entry)].panelEntry; at >= 0;) {
        if (!InsideClip(*flatRare_[static_cast<size_t>(at)].panel, point)) return false;
        const int32_t parent = flat_[static_cast<size_t>(at)].parent;
        at = parent >= 0 ? flatRare_[static_cast<size_t>(parent)].panelEntry : -1;
    }
    // The tree above a root's node is not in the copy: read live.
    const SceneNode* above = AboveRoot(entry);
    return above == nullptr || InsideClips(*above, point);
}

void WidgetEvents::Flatten(const SceneNode& node, int32_t parent) {
    const auto index = static_cast<int32_t>(flat_.size());
    FlatNode& added = flat_.emplace_back();
    added.node = &node;
    added.transform = &node.transform();
    added.version = node.version();
    added.parent = parent;
    added.firstBox = static_cast<int32_t>(flatBoxes_.size());
    FlatRare& rare = flatRare_.emplace_back();
    if (parent < 0) rare.root = const_cast<SceneNode*>(&node);
    for (int32_t i = 1; i < node.componentCount(); ++i) {
        const Component& component = node.GetComponentAtIndex(i);
        if (const auto* box = dynamic_cast<const BoxCollider*>(&component)) {
            flatBoxes_.push_back(box);
        }
        if (rare.panel == nullptr) rare.panel = dynamic_cast<const WidgetPanel*>(&component);
        if (rare.widget == nullptr) rare.widget = dynamic_cast<const Widget*>(&component);
    }
    added.boxCount = static_cast<int32_t>(flatBoxes_.size()) - added.firstBox;
    if (rare.panel != nullptr) {
        rare.panelEntry = index;
    } else if (parent >= 0) {
        rare.panelEntry = flatRare_[static_cast<size_t>(parent)].panelEntry;
    }
    for (int32_t i = 0; i < node.childCount(); ++i) Flatten(node.GetChildNode(i), index);
    flat_[static_cast<size_t>(index)].end = static_cast<int32_t>(flat_.size());
}

void WidgetEvents::Reflatten() {
    flatRoots_.assign(context_.widgets().roots().begin(), context_.widgets().roots().end());
    flat_.clear();
    flatRare_.clear();
    flatBoxes_.clear();
    for (const WidgetRoot* root : flatRoots_) Flatten(root->sceneNode(), -1);
    segments_.resize(flat_.size());
}

void WidgetEvents::CastFlat(int32_t mask, const Ray& ray, Engine::WidgetHit& best, bool& found) {
    const std::vector<WidgetRoot*>& roots = context_.widgets().roots();
    if (!std::equal(roots.begin(), roots.end(), flatRoots_.begin(), flatRoots_.end())) Reflatten();
    // The copy is checked as it is read: walk order puts a parent before its children, so a
    // node is looked at only once its parent's child list is known to be the same (a root's
    // node by its handle), and the cast starts again on a fresh copy when one is not.
    const auto count = static_cast<int32_t>(flat_.size());
    int32_t bestPanel = found ? PanelDepth(*best.node) : 0;
    for (int32_t i = 0; i < count;) {
        const FlatNode& entry = flat_[static_cast<size_t>(i)];
        if ((entry.parent < 0 && flatRare_[static_cast<size_t>(i)].root.get() != entry.node) ||
            entry.node->version() != entry.version) {
            Reflatten();
            best = Engine::WidgetHit();
            found = false;
            CastFlat(mask, ray, best, found);
            return;
        }
        const SceneNode& node = *entry.node;
        if (!node.activeInHierarchy()) {
            i = entry.end;
            continue;
        }
        // The nearest box hit on a node, tested against the best so far: true once one is.
        auto consider = [&](float t) {
            if (t < 0.0f) return false;
            Engine::WidgetHit hit;
            hit.node = const_cast<SceneNode*>(&node);
            hit.point = ray.from + (ray.to - ray.from) * t;
            hit.distance = (ray.to - ray.from).magnitude() * t;
            if (!InsideFlatClips(i, hit.point)) return false;
            hit.depth = FlatWidgetDepth(i);
            const int32_t panel = FlatPanelDepth(i);
            if (!found || Before(hit, panel, best, bestPanel)) {
                best = hit;
                bestPanel = panel;
                found = true;
            }
            return true;  // one box per node
        };
        const bool tested = entry.boxCount > 0 && InMask(mask, node.layer());
        // A leaf's segment is read by no child: one only moved from its parent (most buttons)
        // is tested on its parent's segment, axis by axis, and keeps none.
        if (entry.end == i + 1 && entry.parent >= 0 && OnlyMoved(*entry.transform)) {
            if (tested) {
                const Ray& above = segments_[static_cast<size_t>(entry.parent)];
                const Vector3& position = entry.transform->localPosition();
                for (int32_t b = entry.firstBox; b < entry.firstBox + entry.boxCount; ++b) {
                    const BoxCollider* box = flatBoxes_[static_cast<size_t>(b)];
                    if (!box->enabled()) continue;
                    if (consider(EnterMovedBox(above.from, above.to, position, box->center(), box->size() * 0.5f))) {
                        break;
                    }
                }
            }
            ++i;
            continue;
        }
        // Each node's segment is its parent's taken into the node's own space, so each node
        // costs one change of space whatever its depth.
        Ray& local = segments_[static_cast<size_t>(i)];
        if (entry.parent >= 0) {
            local = segments_[static_cast<size_t>(entry.parent)];
        } else {
            const Transform* above = entry.transform->parent();
            local.from = above != nullptr ? above->InverseTransformPoint(ray.from) : ray.from;
            local.to = above != nullptr ? above->InverseTransformPoint(ray.to) : ray.to;
        }
        ToLocal(*entry.transform, local.from, local.to);
        if (tested) {
            for (int32_t b = entry.firstBox; b < entry.firstBox + entry.boxCount; ++b) {
                const BoxCollider* box = flatBoxes_[static_cast<size_t>(b)];
                if (!box->enabled()) continue;
                // An affine change of space keeps the segment's parameter: the hit is the same.
                if (consider(EnterBox(local.from, local.to, box->center(), box->size() * 0.5f))) break;
            }
        }
        ++i;
    }
}

bool WidgetEvents::RaycastCamera(WidgetCamera& camera, Vector2 screenPoint, Engine::WidgetHit& hit) {
    const Camera* view = camera.cachedCamera();
    if (view == nullptr || !view->enabled() || !camera.enabled()) return false;
    const Rect pixels = view->pixelRect();
    if (screenPoint.x < pixels.xMin() || screenPoint.x > pixels.xMax() || screenPoint.y < pixels.yMin() ||
        screenPoint.y > pixels.yMax()) {
        return false;
    }
    const Vector3 from = view->ScreenToWorldPoint(Vector3(screenPoint.x, screenPoint.y, view->nearClipPlane()));
    const Vector3 to = view->ScreenToWorldPoint(Vector3(screenPoint.x, screenPoint.y, view->farClipPlane()));
    bool found = false;
    Engine::WidgetHit best;
    CastFlat(camera.eventReceiverMask(), Ray{from, to}, best, found);
    if (!found) return false;
    best.camera = &camera;
    hit = best;
    return true;
}

bool WidgetEvents::Raycast(Vector2 screenPoint, Engine::WidgetHit& hit, Source source) {
    cameras_ = context_.widgets().cameras();
    // By depth, greatest first, ties in the order enabled: an insertion sort, without a buffer.
    auto depthOf = [](const WidgetCamera* c) {
        const Camera* camera = c->cachedCamera();
        return camera != nullptr ? camera->depth() : 0.0f;
    };
    for (size_t i = 1; i < cameras_.size(); ++i) {
        WidgetCamera* moving = cameras_[i];
        size_t j = i;
        for (; j > 0 && depthOf(cameras_[j - 1]) < depthOf(moving); --j) cameras_[j] = cameras_[j - 1];
        cameras_[j] = moving;
    }
    for (WidgetCamera* camera : cameras_) {
        if (source == Source::Mouse && !camera->useMouse()) continue;
        if (source == Source::Touch && !camera->useTouch()) continue;
        if (RaycastCamera(*camera, screenPoint, hit)) return true;
    }
    hit = Engine::WidgetHit();
    return false;
}

bool WidgetEvents::WidgetHit(const Camera& camera, Vector2 screenPoint) {
    for (WidgetCamera* candidate : context_.widgets().cameras()) {
        Engine::WidgetHit hit;
        if (candidate->cachedCamera() == &camera && RaycastCamera(*candidate, screenPoint, hit)) return true;
    }
    return false;
}

void WidgetEvents::Select(SceneNode* node) {
    if (selected_.get() == node) return;
    const Ref<SceneNode> old = selected_;
    selected_ = node;
    if (old) {
        WidgetCamera::onSelect.Invoke(old.get(), false);
        if (old) old->SendMessage("OnSelect", Any(false), kQuiet);
    }
    const Ref<SceneNode> now(node);
    if (now && selected_.get() == now.get()) {
        WidgetCamera::onSelect.Invoke(now.get(), true);
        if (now) now->SendMessage("OnSelect", Any(true), kQuiet);
    }
}

WidgetEvents::Pointer& WidgetEvents::PointerOf(int32_t id, bool touch) {
    for (Pointer& p : pointers_) {
        if (p.id == id) return p;
    }
    Pointer& added = pointers_.emplace_back();
    added.id = id;
    added.touch = touch;
    return added;
}

void WidgetEvents::Press(Pointer& pointer, Vector2 position) {
    pointer.down = true;
    pointer.dragging = false;
    pointer.dragStopped = false;
    pointer.pressPosition = position;
    pointer.last = position;
    pointer.pressed = nullptr;
    pointer.scroll = nullptr;
    pointer.threshold = pointer.touch ? 20.0f : 5.0f;
    // The canvas UI decides who owns a press when both are on screen.
    if (CanvasWorld& canvas = context_.canvas(); !canvas.canvases().empty()) {
        if (canvas.events().Owner(position) == CanvasPressOwner::Canvas) {
            pointer.down = false;
            return;
        }
    }
    Engine::WidgetHit hit;
    if (Raycast(position, hit, pointer.touch ? Source::Touch : Source::Mouse)) {
        pointer.threshold = pointer.touch ? hit.camera->touchDragThreshold() : hit.camera->mouseDragThreshold();
        pointer.pressed = hit.node;
        if (WidgetScrollView* view = hit.node->GetComponentInParent<WidgetScrollView>();
            view != nullptr && view->enabled()) {
            pointer.scroll = view;
            view->Press(true);
        }
        const Ref<SceneNode> node = pointer.pressed;
        WidgetCamera::onPress.Invoke(node.get(), true);
        if (node) node->SendMessage("OnPress", Any(true), kQuiet);
    }
    Select(pointer.pressed.get());
}

void WidgetEvents::Hold(Pointer& pointer, Vector2 position) {
    if (!pointer.down || !pointer.pressed || pointer.dragStopped) return;
    if (!pointer.dragging) {
        if ((position - pointer.pressPosition).magnitude() <= pointer.threshold) return;
        pointer.dragging = true;
        if (WidgetScrollView* view = pointer.scroll.get()) view->BeginDrag();
        const Ref<SceneNode> node = pointer.pressed;
        WidgetCamera::onDragStart.Invoke(node.get());
        if (node) node->SendMessage("OnDragStart", kQuiet);
        if (!pointer.pressed || !pointer.dragging) return;
    }
    const Vector2 delta = position - pointer.last;
    if (delta.x == 0.0f && delta.y == 0.0f) return;
    pointer.last = position;
    if (WidgetScrollView* view = pointer.scroll.get()) view->Drag(delta);
    const Ref<SceneNode> node = pointer.pressed;
    if (!node) return;
    WidgetCamera::onDrag.Invoke(node.get(), delta);
    if (node) node->SendMessage("OnDrag", Any(delta), kQuiet);
}

void WidgetEvents::Release(Pointer& pointer, Vector2 position) {
    if (!pointer.down) return;
    Hold(pointer, position);  // a last move before the release still counts
    const Ref<SceneNode> node = pointer.pressed;
    const bool dragged = pointer.dragging;
    const bool clickable = !pointer.dragging && !pointer.dragStopped;
    const Ref<WidgetScrollView> view = pointer.scroll;
    pointer.down = false;
    pointer.dragging = false;
    pointer.pressed = nullptr;
    pointer.scroll = nullptr;
    if (view) view->EndPress();
    if (!node) return;
    WidgetCamera::onPress.Invoke(node.get(), false);
    if (node) node->SendMessage("OnPress", Any(false), kQuiet);
    if (!node) return;
    if (dragged) {
        WidgetCamera::onDragEnd.Invoke(node.get());
        if (node) node->SendMessage("OnDragEnd", kQuiet);
    } else if (clickable) {
        Engine::WidgetHit hit;
        if (Raycast(position, hit, pointer.touch ? Source::Touch : Source::Mouse) && hit.node == node.get()) {
            WidgetCamera::onClick.Invoke(node.get());
            if (node) node->SendMessage("OnClick", kQuiet);
        }
    }
}

void WidgetEvents::DragReleased(const WidgetScrollView& view) {
    for (size_t i = 0; i < pointers_.size(); ++i) {
        Pointer& pointer = pointers_[i];
        if (pointer.scroll.get() != &view) continue;
        pointer.scroll = nullptr;
        if (!pointer.dragging) continue;
        pointer.dragging = false;
        pointer.dragStopped = true;
        const Ref<SceneNode> node = pointer.pressed;
        if (!node) continue;
        WidgetCamera::onDragEnd.Invoke(node.get());
        if (node) node->SendMessage("OnDragEnd", kQuiet);
    }
}

void WidgetEvents::Update() {
    InputState& input = context_.input();
    const std::vector<Touch>& touches = input.touches();
    for (size_t i = 0; i < touches.size(); ++i) {
        const Touch touch = touches[i];
        Pointer& pointer = PointerOf(touch.fingerId, true);
        if (touch.phase == TouchPhase::Began) {
            Press(pointer, touch.position);
        } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            Release(pointer, touch.position);
        } else {
            Hold(pointer, touch.position);
        }
    }
    if (touches.empty() || !input.mouseFromTouch()) {
        Pointer& mouse = PointerOf(-1, false);
        const Vector3& at = input.mousePosition();
        const Vector2 position(at.x, at.y);
        if (input.GetMouseButtonDown(0)) {
            if (mouse.down) Release(mouse, position);  // a release and a press between two frames
            Press(mouse, position);
        } else if (input.GetMouseButton(0)) {
            Hold(mouse, position);
        }
        if (input.GetMouseButtonUp(0)) Release(mouse, position);
    }
    // Keys go to the focused node; mouse buttons are pointers, not keys.
    const std::vector<KeyCode>& keys = input.keysDown();
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeyCode key = keys[i];
        if (key >= KeyCode::Mouse0 && key <= KeyCode::Mouse6) continue;
        const Ref<SceneNode> node = selected_;
        if (!node) break;
        WidgetCamera::onKey.Invoke(node.get(), key);
        if (node) node->SendMessage("OnKey", Any(key), kQuiet);
    }
}

}  // namespace Engine
