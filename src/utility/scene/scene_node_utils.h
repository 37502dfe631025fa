#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "engine/lang/text.h"

namespace Corvel::Utils {

// Operations on scene nodes: active flags, finding and adding components, messages,
// layers and clearing components.
class SceneNodeUtils {
public:
    SceneNodeUtils() = delete;

    // Sets the node's own active flag; false when it already had that value.
    static bool ChangeActive(Engine::SceneNode& go, bool active);
    // True when `go` is set, not destroyed and active in the hierarchy.
    static bool GetActive(const Engine::Ref<Engine::SceneNode>& go);

    // A clone of `source` under `parent`, keeping the template's local pose.
    static Engine::SceneNode& CloneTo(const Engine::SceneNode& source, Engine::Transform* parent);
    // A clone at the top of the active scene whose start-up runs after `beforeAwake`: the
    // template is deactivated while it is cloned, so the clone arrives inactive with none
    // of its components woken; the hook runs on it; then the template gets its own flag
    // back and the clone takes that flag, waking now when it is on. A clone of an
    // inactive template stays inactive. If the hook throws, the template still gets its
    // flag back and the clone is left inactive.
    static Engine::SceneNode& Instantiate(Engine::SceneNode& prototype,
                                          const std::function<void(Engine::SceneNode&)>& beforeAwake);
    // A new node named `name` under `parent`, on the parent's layer, posed at zero with
    // unit scale.
    static Engine::SceneNode& CreateChild(Engine::SceneNode& parent, std::string name);
    // Replaces the node held in `child` by a fresh empty child of `parent`: a live old
    // child is taken out of its parent (keeping its world pose) and destroyed, and lends
    // its name when `name` is empty; without either the new node is named "child". The
    // new node takes the parent's layer and is posed at zero with unit scale.
    static Engine::SceneNode& RecreateChild(Engine::SceneNode& parent, Engine::Ref<Engine::SceneNode>& child,
                                            std::string name = {});

    // Destroys the node's children at the end of the frame, detaching them at once.
    static void DestroyChildren(Engine::SceneNode& obj);

    // The first node of the sequence that is set, not destroyed and named `name`, letters
    // compared ignoring case; null when none. Items are node pointers or handles.
    template <typename Sequence>
    static Engine::SceneNode* FindByName(const Sequence& enumerable, std::string_view name) {
        for (const auto& item : enumerable) {
            Engine::SceneNode* node = Live(item);
            if (node != nullptr && Engine::Text::EqualsIgnoreCase(node->name(), name)) {
                return node;
            }
        }
        return nullptr;
    }

    // The node's T; when it has none, a new one if `add`, else null.
    template <typename T>
    static T* GetComponent(Engine::SceneNode& obj, bool add) {
        if (T* found = obj.GetComponent<T>()) {
            return found;
        }
        if constexpr (std::is_base_of_v<Engine::Component, T> && std::is_default_constructible_v<T>) {
            if (add) {
                return &obj.AddComponent<T>();
            }
        }
        return nullptr;
    }
    // The engine's upward search for a T, from the node itself.
    template <typename T>
    static T* GetComponentInParent(const Engine::SceneNode& go, bool includeInactive) {
        return go.GetComponentInParent<T>(includeInactive);
    }
    // The first T on the node or, going up, its ancestors, whatever their active state.
    template <typename T>
    static T* GetParentComponent(const Engine::SceneNode& obj) {
        for (const Engine::SceneNode* node = &obj; node != nullptr; node = node->parentNode()) {
            if (T* found = node->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }

    // Sends the engine message `function` to `receiver`, or to `node` when `receiver` is
    // none or destroyed; an empty `function` does nothing.
    static void SendToReceiverOrSelf(Engine::SceneNode& node, const Engine::Ref<Engine::SceneNode>& receiver,
                                     std::string_view function);
    // The same, calling the methods of that name that take one argument with `arg`.
    static void SendToReceiverOrSelf(Engine::SceneNode& node, const Engine::Ref<Engine::SceneNode>& receiver,
                                     std::string_view function, const Engine::Any& arg);

    // True when `mask` has the bit of the node's layer.
    static bool InLayer(const Engine::SceneNode& obj, int32_t mask);
    // Sets `layer` on the node and each descendant whose layer is `from`, in the engine's
    // order for a search among descendants; nodes that are not active in the hierarchy
    // (and everything under them) are passed over unless `includeInactive`.
    static void ChangeLayer(Engine::SceneNode& obj, int32_t from, int32_t layer, bool includeInactive = false);
    // Sets `layer` on the node and then, child by child, on every descendant.
    static void SetLayerInHierarchy(Engine::SceneNode& go, int32_t layer);
    // Destroys (at the end of the frame) every component but the Transform, last first.
    static void ClearComponents(Engine::SceneNode& go);

private:
    static Engine::SceneNode* Live(Engine::SceneNode* node) { return node; }
    static Engine::SceneNode* Live(const Engine::Ref<Engine::SceneNode>& node) { return node.get(); }
    static Engine::SceneNode* Live(Engine::Transform* transform) {
        return transform != nullptr ? &transform->sceneNode() : nullptr;
    }
};

}  // namespace Corvel::Utils
