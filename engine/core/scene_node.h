#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace Engine {

class Component;
class Transform;
class PlayerContext;

enum class SendMessageOptions { RequireReceiver = 0, DontRequireReceiver = 1 };

// A node of the scene graph: a name, an own active flag, a layer (0 to 31), a tag and an
// ordered list of components whose first is always its Transform. A node is owned by
// its parent, or by its scene when it is a root. A node is active in the hierarchy when
// it and all its ancestors are active and it belongs to a scene; templates (made with
// CreateTemplate) belong to none, so they never wake.
//
// Component searches match the exact type, a base class or an interface. "Children"
// searches walk the node itself and then its descendants depth-first in child order;
// "parent" searches walk the node and then its ancestors, nearest first. Without
// includeInactive they skip nodes that are not active (for a template: whose own flags,
// up its chain, are not all on). Results are plain pointers, valid while the component
// lives: keep a Ref<T> across frames.
class SceneNode final : public Object {
public:
    // A new active node at the root of the current player's active scene.
    static SceneNode& Create(std::string name = "New Node");
    // A new inert node outside every scene, owned by the player until destroyed.
    static SceneNode& CreateTemplate(std::string name = "New Node");
    // The same with a RectTransform in place of the plain Transform (see RectTransform).
    static SceneNode& CreateRect(std::string name = "New Node");
    static SceneNode& CreateRectTemplate(std::string name = "New Node");

    ~SceneNode() override;

    Transform& transform() const { return *transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs Awake and OnEnable below it, deactivating runs OnDisable and ends
    // the routines of its behaviours, all inside this call.
    void SetActive(bool value);

    int32_t layer() const { return layer_; }
    // ArgumentOutOfRangeException outside 0 to 31.
    void set_layer(int32_t layer);
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // The scene of the tree; invalid for a template.
    Scene scene() const;
    bool isTemplate() const;
    bool keptAcrossLoads() const;
    PlayerContext& context() const { return *context_; }

    // Adds a component; on a node active in the hierarchy its Awake and OnEnable run
    // inside this call. InvalidOperationException on a node being destroyed. Should they
    // destroy the node (or the component) immediately, that happens at the end of the
    // frame instead, so the returned reference stays valid (see Object::DestroyImmediate).
    template <typename T, typename... A>
    T& AddComponent(A&&... args);
    // By registered type name; null (and an error logged) when the name is unknown or
    // not a component type.
    Component* AddComponent(std::string_view typeName);

    int32_t componentCount() const { return static_cast<int32_t>(components_.size()); }
    // Inline: the layout passes and other per-child walks call these for every node.
    Component& GetComponentAtIndex(int32_t index) const {
        if (index < 0 || index >= componentCount()) ThrowIndexOutOfRange();
        return *components_[static_cast<size_t>(index)];
    }
    // -1 when the component is not on this node.
    int32_t GetComponentIndex(const Component& component) const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    void GetComponents(std::vector<T*>& result) const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInChildren(bool includeInactive, std::vector<T*>& result) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInParent(bool includeInactive, std::vector<T*>& result) const;
    template <typename T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    // Calls the registered method `methodName` on every component of the node that has
    // one, in component order: one taking no parameter, or with `argument` one taking one
    // parameter that takes the argument (its type; for an object or handle a class the
    // object is of; a text view for a text; Any), else one taking none. A component of an
    // unregistered class answers as its nearest registered base. An error from a call is logged
    // and the others still run; no receiver at all is an error unless told otherwise.
    void SendMessage(std::string_view methodName, SendMessageOptions options = SendMessageOptions::RequireReceiver);
    void SendMessage(std::string_view methodName, const Any& argument,
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);

    std::string ToString() const override;

    // The registration block (see RegisterCoreTypes).
    static void DescribeType(Reflect::Module& module);

    // Node tree access for the engine and the scene helpers.
    SceneNode* parentNode() const { return parent_; }
    int32_t childCount() const { return static_cast<int32_t>(children_.size()); }
    // How many children hold a component besides their Transform, kept as components and
    // children come and go: a walk for components below a node (the canvas layout passes)
    // skips a node's bare children without visiting each.
    int32_t childrenWithComponents() const { return childrenWithComponents_; }
    SceneNode& GetChildNode(int32_t index) const {
        if (index < 0 || index >= childCount()) ThrowIndexOutOfRange();
        return *children_[static_cast<size_t>(index)];
    }
    // Changes whenever the component or child list changes: a copy of the tree below a
    // node holds while every node's version in it is the same.
    uint32_t version() const { return version_; }
    // True for this node's own flags up the chain (the activity test used on templates).
    bool IsActiveChain() const;

private:
    friend class SceneRuntime;
    friend class SceneCloner;
    friend class Transform;

    explicit SceneNode(PlayerContext& context, std::string name);
    // ArgumentOutOfRangeException("index"), kept out of line so the accessors stay small.
    [[noreturn]] static void ThrowIndexOutOfRange();
    void Send(std::string_view methodName, const Any* argument, SendMessageOptions options);
    void Attach(std::unique_ptr<Component> component, std::unique_ptr<Component> (*factory)());
    bool SearchActive(bool includeInactive) const {
        return includeInactive || (isTemplate() ? IsActiveChain() : activeInHierarchy_);
    }
    template <typename T>
    T* FindInChildren(bool includeInactive) const;
    template <typename T>
    void CollectInChildren(bool includeInactive, std::vector<T*>& result) const;

    PlayerContext* context_;
    SceneNode* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneNode>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    std::string tag_ = "Untagged";
    int32_t sceneHandle_ = 0;  // meaningful on roots only
    int32_t layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool activationHeld_ = false;  // a clone being put in place: stays asleep until released
    // Changes whenever the component or child list changes, so walks that call game code
    // can tell whether their place in a list still holds.
    uint32_t version_ = 0;
    int32_t childrenWithComponents_ = 0;
};

template <typename T, typename... A>
T& SceneNode::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a component type");
    static_assert(!std::is_base_of_v<Transform, T>, "every node has its Transform already");
    auto component = std::make_unique<T>(std::forward<A>(args)...);
    T& result = *component;
    std::unique_ptr<Component> (*factory)() = nullptr;
    if constexpr (std::is_default_constructible_v<T>) {
        factory = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    Attach(std::move(component), factory);
    return result;
}

template <typename T>
T* SceneNode::GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
        return transform_;
    } else {
        for (const auto& c : components_) {
            if (T* match = dynamic_cast<T*>(c.get())) {
                return match;
            }
        }
        return nullptr;
    }
}

template <typename T>
void SceneNode::GetComponents(std::vector<T*>& result) const {
    result.clear();
    for (const auto& c : components_) {
        if (T* match = dynamic_cast<T*>(c.get())) {
            result.push_back(match);
        }
    }
}

template <typename T>
std::vector<T*> SceneNode::GetComponents() const {
    std::vector<T*> result;
    GetComponents(result);
    return result;
}

template <typename T>
T* SceneNode::FindInChildren(bool includeInactive) const {
    if (!SearchActive(includeInactive)) {
        return nullptr;
    }
    if (T* found = GetComponent<T>()) {
        return found;
    }
    for (const auto& child : children_) {
        if (T* found = child->FindInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <typename T>
void SceneNode::CollectInChildren(bool includeInactive, std::vector<T*>& result) const {
    if (!SearchActive(includeInactive)) {
        return;
    }
    for (const auto& c : components_) {
        if (T* match = dynamic_cast<T*>(c.get())) {
            result.push_back(match);
        }
    }
    for (const auto& child : children_) {
        child->CollectInChildren<T>(includeInactive, result);
    }
}

template <typename T>
T* SceneNode::GetComponentInChildren(bool includeInactive) const {
    return FindInChildren<T>(includeInactive);
}

template <typename T>
void SceneNode::GetComponentsInChildren(bool includeInactive, std::vector<T*>& result) const {
    result.clear();
    CollectInChildren<T>(includeInactive, result);
}

template <typename T>
std::vector<T*> SceneNode::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> result;
    CollectInChildren<T>(includeInactive, result);
    return result;
}

template <typename T>
T* SceneNode::GetComponentInParent(bool includeInactive) const {
    for (const SceneNode* node = this; node != nullptr; node = node->parent_) {
        if (node->SearchActive(includeInactive)) {
            if (T* found = node->GetComponent<T>()) {
                return found;
            }
        }
    }
    return nullptr;
}

template <typename T>
void SceneNode::GetComponentsInParent(bool includeInactive, std::vector<T*>& result) const {
    result.clear();
    for (const SceneNode* node = this; node != nullptr; node = node->parent_) {
        if (node->SearchActive(includeInactive)) {
            for (const auto& c : node->components_) {
                if (T* match = dynamic_cast<T*>(c.get())) {
                    result.push_back(match);
                }
            }
        }
    }
}

template <typename T>
std::vector<T*> SceneNode::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> result;
    GetComponentsInParent(includeInactive, result);
    return result;
}

}  // namespace Engine

#include "engine/core/component.h"
#include "engine/core/scene_cloner.h"
#include "engine/core/transform.h"
