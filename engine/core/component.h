#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace Engine {

class SceneNode;
class Transform;
class PlayerContext;

// Something attached to a scene node. A component lives exactly as long as its node
// keeps it; its name is its node's name. Components are made by SceneNode::AddComponent
// (or by cloning), never on their own.
class Component : public Object {
public:
    SceneNode& sceneNode() const { return *node_; }
    Transform& transform() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    // Searches on the node, forwarded (see SceneNode).
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Makes a default instance of this component's own type, for cloning; null when
    // the type has no default constructor.
    std::unique_ptr<Component> MakeDefault() const { return factory_ != nullptr ? factory_() : nullptr; }

    const std::string& name() const override;
    void set_name(std::string name) override;

    // The registration block (see RegisterCoreTypes).
    static void DescribeType(Reflect::Module& module);

protected:
    Component() = default;

    // Called when the node becomes active or inactive in the hierarchy, for engine
    // components that keep outside registrations (colliders, renderers). Runs before
    // the behaviours' Awake/OnEnable and after their OnDisable.
    virtual void OnActiveInHierarchyChanged(bool active) { (void)active; }
    // True for components that live in a rectangle (the canvas UI's): adding one to a node
    // with a plain Transform is refused.
    virtual bool RequiresRectTransform() const { return false; }

private:
    friend class SceneNode;
    friend class SceneRuntime;
    friend class Behaviour;
    friend class SceneCloner;
    friend class PhysicsDeliveryAccess;

protected:
    // Set by Behaviour, so the lifecycle walks need no cast to tell.
    bool isBehaviour_ = false;

private:
    template <typename T>
    static std::unique_ptr<Component> MakeDefaultOf() {
        return std::make_unique<T>();
    }

    SceneNode* node_ = nullptr;
    std::unique_ptr<Component> (*factory_)() = nullptr;
    bool activeNotified_ = false;  // OnActiveInHierarchyChanged(true) was the last call
};

}  // namespace Engine

#include "engine/core/scene_node.h"

namespace Engine {

template <typename T>
T* Component::GetComponent() const {
    return node_->GetComponent<T>();
}

template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return node_->GetComponentInChildren<T>(includeInactive);
}

template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return node_->GetComponentInParent<T>(includeInactive);
}

}  // namespace Engine
