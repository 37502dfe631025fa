#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"

namespace Corvel::Utils {

// Operations on components: destroying their nodes, finding components up and down a
// hierarchy, and copying a component's public settings through the registry.
class ComponentUtils {
public:
    ComponentUtils() = delete;

    // Destroys the component's node at the end of the frame. With `detach` the node is
    // first taken out of its parent keeping its world pose, so it leaves the parent's
    // child list at once. A none or destroyed component does nothing.
    static void DestroySceneNode(const Engine::Ref<Engine::Component>& component, bool detach = true);

    // DestroySceneNode of the held component, with detaching, then clears the reference.
    template <typename T>
    static void DestroySceneNodeRef(Engine::Ref<T>& component) {
        DestroySceneNode(Engine::Ref<Engine::Component>(component), true);
        component.reset();
    }

    // The T on the component's node; else the engine's search upward from it (active
    // nodes); else among its descendants, inactive ones included.
    template <typename T>
    static T* GetComponentInHierarchy(const Engine::Component& component) {
        const Engine::SceneNode& node = component.sceneNode();
        if (T* found = node.GetComponent<T>()) {
            return found;
        }
        if (T* found = node.GetComponentInParent<T>(false)) {
            return found;
        }
        return node.GetComponentInChildren<T>(true);
    }

    // Without `includeInactive` the engine's upward search (active nodes only); with it,
    // the first T on the node or, going up, its ancestors, whatever their state.
    template <typename T>
    static T* GetComponentInParent(const Engine::Component& comp, bool includeInactive) {
        return comp.sceneNode().GetComponentInParent<T>(includeInactive);
    }

    // The T on the topmost ancestor of the component's node (the node itself at the top).
    template <typename T>
    static T* GetRootComponent(const Engine::Component& comp) {
        const Engine::SceneNode* top = &comp.sceneNode();
        while (top->parentNode() != nullptr) {
            top = top->parentNode();
        }
        return top->GetComponent<T>();
    }

    // Clones the node of the template component with SceneNodeUtils::Instantiate; the
    // hook takes the clone's T (the first on the clone's root) and hands it to
    // `beforeAwake` when that is set. Returns that T, or null when the clone has none.
    template <typename T>
    static T* Instantiate(T& prototype, const std::function<void(T&)>& beforeAwake = nullptr) {
        Engine::Ref<T> found;
        InstantiateNode(prototype.sceneNode(), [&](Engine::SceneNode& clone) {
            found = Engine::Ref<T>(clone.GetComponent<T>());
            if (found && beforeAwake) {
                beforeAwake(*found);
            }
        });
        return found.get();
    }

    // Copies public state from `from` to `to` through the reflection registry: every
    // public instance field of `from`'s nearest registered class (its own, else the
    // nearest registered base; ArgumentException when none is) in its listing order, then every
    // public property that can be read and written but "name" and "tag", skipping the
    // members named in `ignore`. With `debug` each copy is logged first. A failing copy
    // reaches the caller; the members copied before it stay copied.
    template <typename T>
    static void CopyComponentFrom(T& to, const T& from, bool debug = false,
                                  const std::vector<std::string>& ignore = {}) {
        CopyPublicState(static_cast<Engine::Object&>(to), static_cast<const Engine::Object&>(from), debug, ignore);
    }

private:
    static void InstantiateNode(Engine::SceneNode& prototype, const std::function<void(Engine::SceneNode&)>& hook);
    static void CopyPublicState(Engine::Object& to, const Engine::Object& from, bool debug,
                                const std::vector<std::string>& ignore);
};

}  // namespace Corvel::Utils
