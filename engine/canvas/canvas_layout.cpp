#include "engine/canvas/canvas_layout.h"

#include <array>
#include <cstddef>
#include <exception>
#include <typeinfo>

#include "engine/canvas/canvas_layout_group.h"
#include "engine/canvas/canvas_world.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"

namespace Engine {

namespace {

// Rebuilds run on the main thread only; nested ones (RebuildNow from a pass) get their own
// number and restore the outer one.
uint64_t g_lastRebuild = 0;
uint64_t g_currentRebuild = 0;

// dynamic_cast<To*>, remembered per component class: every pass asks the same few classes on
// every node of every frame, and a failing cross-cast to an interface walks the whole class
// tree. Where a class's To part lies within it is fixed for that most-derived class, so the
// remembered answer is its offset from the component. Main thread only, as the passes.
template <typename To>
To* LayoutCast(const Component& component) {
    struct Known {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool is = false;
    };
    static std::array<Known, 16> known;
    static size_t next = 0;
    const std::type_info* type = &typeid(component);
    auto* from = const_cast<Component*>(&component);
    for (const Known& k : known) {
        if (k.type == type) return k.is ? reinterpret_cast<To*>(reinterpret_cast<char*>(from) + k.offset) : nullptr;
    }
    To* cast = dynamic_cast<To*>(from);
    known[next] = Known{type, cast != nullptr ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(from) : 0,
                        cast != nullptr};
    next = (next + 1) % known.size();
    return cast;
}

// The searches below start after component 0, the transform: most nodes of a list hold
// nothing else, and a cast per transform would be most of a pass.
bool HasGroup(const SceneNode& node) {
    for (int32_t i = 1; i < node.componentCount(); ++i) {  // 0 is the transform
        if (auto* g = LayoutCast<CanvasLayoutGroup>(node.GetComponentAtIndex(i)); g != nullptr && g->IsActive()) {
            return true;
        }
    }
    return false;
}

bool HasController(const SceneNode& node) {
    if (HasGroup(node)) return true;
    for (int32_t i = 1; i < node.componentCount(); ++i) {  // 0 is the transform
        const Component& c = node.GetComponentAtIndex(i);
        if (LayoutCast<ICanvasLayoutSelfController>(c) != nullptr) {
            const auto* b = LayoutCast<CanvasBehaviour>(c);
            if (b == nullptr || b->IsActive()) return true;
        }
    }
    return false;
}

// Calls `f` on each active group of the node, in component order, each held by handle.
template <typename F>
void ForEachGroup(const SceneNode& node, F&& f) {
    for (int32_t i = 1; i < node.componentCount(); ++i) {  // 0 is the transform
        if (auto* g = LayoutCast<CanvasLayoutGroup>(node.GetComponentAtIndex(i)); g != nullptr && g->IsActive()) {
            Ref<CanvasLayoutGroup> held(g);
            f(*g);
            if (!held) return;
        }
    }
}

template <typename F>
void ForEachSelfController(const SceneNode& node, F&& f) {
    for (int32_t i = 1; i < node.componentCount(); ++i) {  // 0 is the transform
        Component& c = node.GetComponentAtIndex(i);
        auto* controller = LayoutCast<ICanvasLayoutSelfController>(c);
        if (controller == nullptr) continue;
        const auto* b = LayoutCast<CanvasBehaviour>(c);
        if (b != nullptr && !b->IsActive()) continue;
        Ref<Component> held(&c);
        f(*controller);
        if (!held) return;
    }
}

// Sizes: children first. A node that takes no part ends its branch, and so does a bare
// node (nothing but its transform): the children are walked only while some hold more.
void Sizes(SceneNode& node, int32_t axis) {
    if (!node.activeInHierarchy() || !HasGroup(node)) return;
    Ref<SceneNode> self(&node);
    for (int32_t i = 0; self && node.childrenWithComponents() > 0 && i < node.childCount(); ++i) {
        SceneNode& child = node.GetChildNode(i);
        if (child.componentCount() > 1) Sizes(child, axis);  // a bare node ends its branch
    }
    if (!self) return;
    ForEachGroup(
        node, [axis](CanvasLayoutGroup& g) { axis == 0 ? g.CalculateSizesHorizontal() : g.CalculateSizesVertical(); });
}

// Placement: parents first; a node's groups, then its self-controllers.
void Place(SceneNode& node, int32_t axis) {
    if (!node.activeInHierarchy() || !HasController(node)) return;
    Ref<SceneNode> self(&node);
    ForEachGroup(node, [axis](CanvasLayoutGroup& g) {
        if (axis == 0) g.tracker().Clear();
        axis == 0 ? g.PlaceHorizontal() : g.PlaceVertical();
    });
    if (!self) return;
    ForEachSelfController(
        node, [axis](ICanvasLayoutSelfController& c) { axis == 0 ? c.PlaceHorizontal() : c.PlaceVertical(); });
    for (int32_t i = 0; self && node.childrenWithComponents() > 0 && i < node.childCount(); ++i) {
        SceneNode& child = node.GetChildNode(i);
        if (child.componentCount() > 1) Place(child, axis);
    }
}

}  // namespace

void CanvasLayout::MarkForRebuild(RectTransform& rect) {
    SceneNode* root = &rect.sceneNode();
    for (SceneNode* parent = root->parentNode(); parent != nullptr && parent->transform().isRect() && HasGroup(*parent);
         parent = parent->parentNode()) {
        root = parent;
    }
    if (root == &rect.sceneNode() && !HasController(*root)) return;
    CanvasWorld::Of(root->context()).layout().Schedule(static_cast<RectTransform&>(root->transform()));
}

void CanvasLayout::RebuildNow(RectTransform& rect) { Rebuild(rect); }

void CanvasLayout::Schedule(RectTransform& root) {
    for (const Ref<RectTransform>& queued : queue_) {
        if (queued.get() == &root) return;
    }
    queue_.emplace_back(&root);
}

uint64_t CanvasLayout::CurrentRebuild() { return g_currentRebuild; }

void CanvasLayout::Rebuild(RectTransform& root) {
    struct Scope {
        uint64_t outer = g_currentRebuild;
        Scope() { g_currentRebuild = ++g_lastRebuild; }
        ~Scope() { g_currentRebuild = outer; }
    } scope;
    Ref<RectTransform> held(&root);
    SceneNode& node = root.sceneNode();
    for (int32_t axis = 0; axis < 2 && held; ++axis) {
        try {
            Sizes(node, axis);
        } catch (const std::exception& error) {
            Log::Exception(error, Ref<Object>(held.get()));
        }
    }
    for (int32_t axis = 0; axis < 2 && held; ++axis) {
        try {
            Place(node, axis);
        } catch (const std::exception& error) {
            Log::Exception(error, Ref<Object>(held.get()));
        }
    }
}

void CanvasLayout::RunFrame() {
    running_.swap(queue_);
    for (const Ref<RectTransform>& root : running_) {
        if (root) Rebuild(*root);
    }
    running_.clear();
}

}  // namespace Engine
