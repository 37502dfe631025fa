#pragma once

#include <memory>
#include <string>

namespace Engine {

class Behaviour;
class Component;
class Object;
class PlayerContext;
class SceneNode;
class Transform;

// The engine's own operations on the node tree and the lifecycle, shared by the node,
// component, clone and destroy code. Every walk that calls game code re-checks what it
// walks after each call, since a callback may deactivate, reparent or destroy anything.
class SceneRuntime {
public:
    SceneRuntime() = delete;

    // A new node with its Transform, owned by the roots of `sceneHandle` (0: a template).
    static SceneNode& CreateNode(PlayerContext& context, std::string name, int32_t sceneHandle, bool rect = false);

    // Brings the node's cached active-in-hierarchy state in line with its flags, its
    // parent and its scene, sending the callbacks below it.
    static void RefreshActivation(SceneNode& node);
    static void ActivateComponent(Component& component);
    static void SetEnabled(Behaviour& behaviour, bool enabled);

    static void SetParent(SceneNode& node, SceneNode* parent, bool worldPositionStays);
    // Moves a root into the roots of `sceneHandle`.
    static void MoveRoot(SceneNode& root, int32_t sceneHandle);
    static void SetSiblingIndex(SceneNode& node, int32_t index);

    // Destruction now, with the callbacks; the object's memory is released when the
    // engine owns it. Does nothing for an object already being destroyed.
    static void DestroyNow(Object& object);
    static void DestroyNode(SceneNode& node);
    static void DestroyComponent(Component& component);

    static bool IsDestroying(const Object& object);
    // Tells the node's behaviours that a direct child came or went.
    static void NotifyChildrenChanged(SceneNode* node);

private:
    static void Activate(SceneNode& node);
    static void Deactivate(SceneNode& node);
    static void DisableBehaviour(Behaviour& behaviour);
    static void CallDestroy(SceneNode& node);
    static void MarkDestroying(SceneNode& node);
    static void MarkDead(SceneNode& node);
    static std::unique_ptr<SceneNode> Detach(SceneNode& node);
    static void NotifyParentChanged(SceneNode& node);
};

}  // namespace Engine
