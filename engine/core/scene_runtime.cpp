/*
 * Changes the node tree and runs the lifecycle callbacks that follow from each change.
 * RefreshActivation compares the state a node should have with its cached one and starts Activate
 * or Deactivate, which go through the components first and the children after them. Moves take
 * ownership out of the old list through Detach, hand it to the new list and then refresh
 * activation. Destruction marks the subtree, deactivates it, calls OnDestroy and releases the
 * memory, in that order. Handles and each node's version_ tell a walk whether to stop or to start
 * a list again after a callback.
 */
#include "engine/core/scene_runtime.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/behaviour_schedule.h"
#include "engine/core/log.h"
#include "engine/core/logger.h"
#include "engine/core/player_context.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/scene_registry.h"
#include "engine/core/transform.h"

namespace Engine {

namespace {

// Runs one callback of game code; a throw is logged with the object as context (when it
// still exists: `ref` is taken before the call).
template <typename Call>
void Guarded(const Ref<Object>& ref, Call&& call) {
    // Exceptions end here, so one failing callback does not cut short the walk that made it.
    try {
        call();
    } catch (const std::exception& error) {
        Log::Exception(error, ref);
    } catch (...) {
        Log::Write(LogType::Exception, "A callback threw a non-standard exception", ref);
    }
}

template <typename Call>
void Guarded(Object& target, Call&& call) {
    Guarded(Ref<Object>(&target), std::forward<Call>(call));
}

// Handles instead of pointers let a loop over the copy outlast callbacks that add or remove
// components; one destroyed meanwhile reads as null, and one added meanwhile is not visited.
std::vector<Ref<Component>> Snapshot(const std::vector<std::unique_ptr<Component>>& components) {
    std::vector<Ref<Component>> refs;
    refs.reserve(components.size());
    for (const auto& c : components) {
        refs.emplace_back(c.get());
    }
    return refs;
}

std::vector<Ref<SceneNode>> Snapshot(const std::vector<std::unique_ptr<SceneNode>>& nodes) {
    std::vector<Ref<SceneNode>> refs;
    refs.reserve(nodes.size());
    for (const auto& n : nodes) {
        refs.emplace_back(n.get());
    }
    return refs;
}

}  // namespace

SceneNode& SceneRuntime::CreateNode(PlayerContext& context, std::string name, int32_t sceneHandle, bool rect) {
    auto* roots = context.scenes().Roots(sceneHandle);
    // Handle 0 yields the templates' list, so this is reached for a non-zero handle that Find
    // cannot resolve.
    if (roots == nullptr) {
        throw InvalidOperationException("The scene is not loaded");
    }
    std::unique_ptr<SceneNode> node(new SceneNode(context, std::move(name)));
    SceneNode& result = *node;
    node->sceneHandle_ = sceneHandle;
    std::unique_ptr<Transform> transform(rect ? new RectTransform() : new Transform());
    transform->node_ = node.get();
    node->transform_ = transform.get();
    // The Transform goes in first, so a component count of 1 means a bare node. The
    // childrenWithComponents_ bookkeeping in Detach, SetParent and DestroyComponent rests on that.
    node->components_.push_back(std::move(transform));
    roots->push_back(std::move(node));
    // Comes last, once the node is owned and has its Transform, because activation may send
    // callbacks. A template stays inactive.
    RefreshActivation(result);
    return result;
}

bool SceneRuntime::IsDestroying(const Object& object) { return object.destroying_; }

void SceneRuntime::RefreshActivation(SceneNode& node) {
    // A child follows its parent's cached state. A root counts as having an active parent when its
    // scene handle is not 0, which keeps whole template trees inactive.
    const bool parentActive = node.parent_ != nullptr ? node.parent_->activeInHierarchy_ : node.sceneHandle_ != 0;
    const bool should = node.activeSelf_ && parentActive && !node.destroying_ && !node.activationHeld_;
    if (should && !node.activeInHierarchy_) {
        Activate(node);
    } else if (!should && node.activeInHierarchy_) {
        Deactivate(node);
    }
}

void SceneRuntime::Activate(SceneNode& node) {
    // Walks by index: a callback that changes a list bumps its version, and the walk then
    // starts that list over; waking is idempotent, so what was done is skipped.
    node.activeInHierarchy_ = true;
    Ref<SceneNode> self(&node);
    for (size_t i = 0; i < node.components_.size(); ++i) {
        const uint32_t version = node.version_;
        ActivateComponent(*node.components_[i]);
        // A callback may have destroyed the node or switched it off again. In the second case the
        // nested Deactivate has done its own walk, and going on would wake components of an
        // inactive node.
        if (!self || !node.activeInHierarchy_) {
            return;
        }
        if (node.version_ != version) {
            // The loop's ++i wraps this largest size_t round to 0, so the walk resumes at the
            // first component.
            i = static_cast<size_t>(-1);
        }
    }
    for (size_t i = 0; i < node.children_.size(); ++i) {
        SceneNode& child = *node.children_[i];
        // Skipping children that are already active is what lets a restarted walk move forward. A
        // held child waits for a later refresh.
        if (!child.activeSelf_ || child.activeInHierarchy_ || child.activationHeld_) {
            continue;
        }
        const uint32_t version = node.version_;
        Activate(child);
        if (!self || !node.activeInHierarchy_) {
            return;
        }
        if (node.version_ != version) {
            i = static_cast<size_t>(-1);
        }
    }
}

void SceneRuntime::ActivateComponent(Component& component) {
    // Makes the call harmless for a component on an inactive node: SetEnabled can store the flag
    // there and leave the rest to a later Activate.
    if (component.destroying_ || !component.node_->activeInHierarchy_) {
        return;
    }
    Ref<Object> ref(&component);
    if (!component.activeNotified_) {
        // Set before the hook, so that a nested activation does not send the same notice twice.
        component.activeNotified_ = true;
        component.OnActiveInHierarchyChanged(true);
        if (!ref) {
            return;
        }
    }
    if (!component.isBehaviour_) {
        return;
    }
    auto* behaviour = static_cast<Behaviour*>(&component);
    // Awake does not depend on enabled_, so a disabled behaviour is woken too. The flag is set
    // first, so neither a nested activation nor an Awake that threw leads to a second call.
    if (!behaviour->awake_) {
        behaviour->awake_ = true;
        Guarded(ref, [&] { behaviour->Awake(); });
    }
    // Awake may have destroyed, disabled or deactivated the behaviour, so everything is asked
    // again, with `ref` first because the other tests read the object. A negative scheduleIndex_
    // means it is not in the schedule yet.
    if (ref && behaviour->enabled_ && behaviour->scheduleIndex_ < 0 && behaviour->node_->activeInHierarchy_ &&
        !behaviour->destroying_) {
        // Joins the schedule before OnEnable, so a behaviour that disables itself in that callback
        // is found there by DisableBehaviour and still gets its OnDisable.
        behaviour->node_->context_->schedule().Add(*behaviour);
        Guarded(ref, [&] { behaviour->OnEnable(); });
    }
}

void SceneRuntime::DisableBehaviour(Behaviour& behaviour) {
    // Pairs OnDisable with OnEnable: a behaviour outside the schedule was not enabled, or has
    // already been disabled, and hears nothing.
    if (behaviour.scheduleIndex_ < 0) {
        return;
    }
    behaviour.node_->context_->schedule().Remove(behaviour);
    Guarded(behaviour, [&] { behaviour.OnDisable(); });
}

void SceneRuntime::Deactivate(SceneNode& node) {
    // The same walk as Activate; stopping routines, disabling and the engine hook each
    // happen once however often the walk starts over.
    node.activeInHierarchy_ = false;
    Ref<SceneNode> self(&node);
    for (size_t i = 0; i < node.components_.size(); ++i) {
        Component& c = *node.components_[i];
        const uint32_t version = node.version_;
        Ref<Object> ref(&c);
        if (c.isBehaviour_) {
            auto& behaviour = static_cast<Behaviour&>(c);
            behaviour.StopAllRoutines();
            // Stopping routines may destroy the component, so the handle is asked before the
            // behaviour is used again.
            if (ref) {
                DisableBehaviour(behaviour);
            }
        }
        // OnDisable may have switched the node back on; the component is then active again and
        // must not be told otherwise.
        if (ref && c.activeNotified_ && !node.activeInHierarchy_) {
            c.activeNotified_ = false;
            c.OnActiveInHierarchyChanged(false);
        }
        if (!self || node.activeInHierarchy_) {
            return;
        }
        if (node.version_ != version) {
            i = static_cast<size_t>(-1);
        }
    }
    for (size_t i = 0; i < node.children_.size(); ++i) {
        SceneNode& child = *node.children_[i];
        // An inactive child was deactivated earlier together with its subtree, so there is nothing
        // to do below it.
        if (!child.activeInHierarchy_) {
            continue;
        }
        const uint32_t version = node.version_;
        Deactivate(child);
        if (!self || node.activeInHierarchy_) {
            return;
        }
        if (node.version_ != version) {
            i = static_cast<size_t>(-1);
        }
    }
}

void SceneRuntime::SetEnabled(Behaviour& behaviour, bool enabled) {
    if (behaviour.enabled_ == enabled) {
        return;
    }
    behaviour.enabled_ = enabled;
    // The flag is still stored during destruction, but no callback follows from it.
    if (behaviour.destroying_) {
        return;
    }
    if (enabled) {
        ActivateComponent(behaviour);
    } else {
        DisableBehaviour(behaviour);
    }
}

// Takes the node out of its owner's list and hands over ownership. parent_ and sceneHandle_ keep
// their old values, so the caller must set them or destroy the node. Null means no list held it.
std::unique_ptr<SceneNode> SceneRuntime::Detach(SceneNode& node) {
    std::vector<std::unique_ptr<SceneNode>>* list =
        node.parent_ != nullptr ? &node.parent_->children_ : node.context_->scenes().Roots(node.sceneHandle_);
    if (list == nullptr) {
        return nullptr;
    }
    // From the back: teardown destroys the last node first, so it finds each one at once.
    auto found = std::find_if(list->rbegin(), list->rend(), [&](const auto& p) { return p.get() == &node; });
    if (found == list->rend()) {
        return nullptr;
    }
    // base() of a reverse iterator points one past its element: for a node at index 2 it gives 3,
    // and prev brings it back to 2.
    auto it = std::prev(found.base());
    std::unique_ptr<SceneNode> owned = std::move(*it);
    list->erase(it);
    if (node.parent_ != nullptr) {
        // Tells an Activate or Deactivate walk in progress on the parent that its indexes no
        // longer hold.
        ++node.parent_->version_;
        if (node.components_.size() > 1) --node.parent_->childrenWithComponents_;
    }
    return owned;
}

void SceneRuntime::SetParent(SceneNode& node, SceneNode* parent, bool worldPositionStays) {
    if (node.parent_ == parent || node.destroying_) {
        return;
    }
    if (parent != nullptr) {
        if (parent->context_ != node.context_) {
            throw InvalidOperationException("A node cannot move to another player's tree");
        }
        // Starts at `parent` itself, so making a node its own child is refused as well.
        for (const SceneNode* p = parent; p != nullptr; p = p->parent_) {
            if (p == &node) {
                Log::Error("A node cannot become a child of its own descendant", Ref<Object>(&node));
                return;
            }
        }
        if (parent->destroying_) {
            Log::Error("A node cannot move under a node that is being destroyed", Ref<Object>(&node));
            return;
        }
    }
    SceneNode* oldParent = node.parent_;
    // A root keeps its scene when it becomes a root again elsewhere in the tree.
    int32_t scene = 0;
    {
        // A child carries handle 0, so the scene has to be read from the top of the tree: a
        // grandchild of a root in scene 2 becomes a root of scene 2.
        const SceneNode* top = &node;
        while (top->parent_ != nullptr) {
            top = top->parent_;
        }
        scene = top->sceneHandle_;
    }
    Transform& transform = *node.transform_;
    // World values depend on the parent chain, so they are read before the node leaves it.
    const Vector3 worldPosition = transform.position();
    const Quaternion worldRotation = transform.rotation();
    const Vector3 worldScale = transform.lossyScale();
    std::unique_ptr<SceneNode> owned = Detach(node);
    if (owned == nullptr) {
        return;
    }
    if (parent != nullptr) {
        node.parent_ = parent;
        node.sceneHandle_ = 0;
        parent->children_.push_back(std::move(owned));
        ++parent->version_;
        if (node.components_.size() > 1) ++parent->childrenWithComponents_;
    } else {
        node.parent_ = nullptr;
        node.sceneHandle_ = scene;
        auto* roots = node.context_->scenes().Roots(scene);
        roots->push_back(std::move(owned));
    }
    // Otherwise the local values stay as they are, and the node's place in the world follows the
    // new parent.
    if (worldPositionStays) {
        transform.set_position(worldPosition);
        transform.set_rotation(worldRotation);
        const Vector3 parentScale = parent != nullptr ? parent->transform_->lossyScale() : Vector3::one;
        auto divide = [](float v, float by) { return by == 0.0f ? 0.0f : v / by; };
        // A world scale of 6 under a parent scale of 2 gives a local 3. An axis on which the
        // parent's scale is 0 gets 0 instead of a division by zero.
        transform.set_localScale(Vector3(divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                                         divide(worldScale.z, parentScale.z)));
    }
    if (transform.isRect_) {
        transform.ParentSet();  // placed in the new parent's rectangle before anyone hears of the move
    }
    // All three handles are taken before the first notification, since any callback may destroy
    // any of these nodes. A null parent simply goes unnotified.
    Ref<SceneNode> self(&node);
    Ref<SceneNode> oldRef(oldParent);
    Ref<SceneNode> newRef(parent);
    NotifyChildrenChanged(oldRef.get());
    NotifyChildrenChanged(newRef.get());
    if (self) {
        NotifyParentChanged(node);
    }
    if (self) {
        // Activation changes after the move has been announced, so OnTransformParentChanged runs
        // before any OnEnable or OnDisable the new parent brings about.
        RefreshActivation(node);
    }
}

void SceneRuntime::MoveRoot(SceneNode& root, int32_t sceneHandle) {
    if (root.parent_ != nullptr || root.sceneHandle_ == sceneHandle || root.destroying_) {
        return;
    }
    auto* target = root.context_->scenes().Roots(sceneHandle);
    if (target == nullptr) {
        return;
    }
    std::unique_ptr<SceneNode> owned = Detach(root);
    if (owned == nullptr) {
        return;
    }
    root.sceneHandle_ = sceneHandle;
    target->push_back(std::move(owned));
    // Matters when the move crosses handle 0: a template moved into a scene can wake up, and a
    // root moved among the templates is deactivated.
    RefreshActivation(root);
}

void SceneRuntime::SetSiblingIndex(SceneNode& node, int32_t index) {
    std::vector<std::unique_ptr<SceneNode>>* list =
        node.parent_ != nullptr ? &node.parent_->children_ : node.context_->scenes().Roots(node.sceneHandle_);
    if (list == nullptr || list->empty()) {
        return;
    }
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == &node; });
    if (it == list->end()) {
        return;
    }
    const auto from = static_cast<int32_t>(it - list->begin());
    // In a list of four, index 9 becomes 3 and -1 becomes 0.
    const int32_t to = std::clamp(index, 0, static_cast<int32_t>(list->size()) - 1);
    if (from == to) {
        return;
    }
    std::unique_ptr<SceneNode> owned = std::move(*it);
    list->erase(it);
    // `to` is the final position, counted after the erase: moving A to 2 in A, B, C leaves B, C
    // and then inserts at the end, giving B, C, A.
    list->insert(list->begin() + to, std::move(owned));
    if (node.parent_ != nullptr) {
        ++node.parent_->version_;
    }
    NotifyChildrenChanged(node.parent_);
}

void SceneRuntime::NotifyParentChanged(SceneNode& node) {
    if (node.isTemplate()) {
        return;
    }
    Ref<SceneNode> self(&node);
    for (const auto& ref : Snapshot(node.components_)) {
        // Behaviours that have not had their Awake are left out of tree notices.
        if (auto* b = dynamic_cast<Behaviour*>(ref.get()); b != nullptr && b->awake_) {
            Guarded(*b, [&] { b->OnTransformParentChanged(); });
        }
    }
    if (!self) {
        return;
    }
    for (const auto& child : Snapshot(node.children_)) {
        // An earlier callback may have moved this child elsewhere, in which case it is no longer
        // part of this walk.
        if (SceneNode* c = child.get(); c != nullptr && self && c->parent_ == &node) {
            NotifyParentChanged(*c);
        }
    }
}

void SceneRuntime::NotifyChildrenChanged(SceneNode* node) {
    if (node == nullptr || node->isTemplate() || node->destroying_) {
        return;
    }
    for (const auto& ref : Snapshot(node->components_)) {
        if (auto* b = dynamic_cast<Behaviour*>(ref.get()); b != nullptr && b->awake_) {
            Guarded(*b, [&] { b->OnTransformChildrenChanged(); });
        }
    }
}

void SceneRuntime::DestroyNow(Object& object) {
    if (object.destroying_) {
        return;
    }
    if (auto* node = dynamic_cast<SceneNode*>(&object)) {
        DestroyNode(*node);
    } else if (auto* component = dynamic_cast<Component*>(&object)) {
        DestroyComponent(*component);
    } else {
        object.destroying_ = true;
        PlayerContext* context = PlayerContext::Current();
        object.DestroyNow();
        // When no context releases the object, its memory stays with whoever holds it, and it is
        // only marked dead.
        if (context == nullptr || !context->ReleaseOwned(object)) {
            object.MarkDead();
        }
    }
}

void SceneRuntime::MarkDestroying(SceneNode& node) {
    // The whole subtree is marked before any callback runs, so a nested destroy of any part
    // returns at once, SetParent refuses to move it and ActivateComponent will not wake it.
    node.destroying_ = true;
    for (const auto& c : node.components_) {
        c->destroying_ = true;
    }
    for (const auto& child : node.children_) {
        MarkDestroying(*child);
    }
}

void SceneRuntime::CallDestroy(SceneNode& node) {
    Ref<SceneNode> self(&node);
    for (const auto& ref : Snapshot(node.components_)) {
        auto* b = dynamic_cast<Behaviour*>(ref.get());
        // OnDestroy answers Awake: a behaviour that was not woken gets none. destroyCalled_ limits
        // it to one call, and a node's behaviours hear it before those of its children.
        if (b != nullptr && b->awake_ && !b->destroyCalled_) {
            b->destroyCalled_ = true;
            Guarded(*b, [&] { b->OnDestroy(); });
        }
    }
    if (!self) {
        return;
    }
    for (const auto& child : Snapshot(node.children_)) {
        if (SceneNode* c = child.get()) {
            CallDestroy(*c);
        }
    }
}

void SceneRuntime::MarkDead(SceneNode& node) {
    node.Object::MarkDead();
    for (const auto& c : node.components_) {
        c->MarkDead();
    }
    for (const auto& child : node.children_) {
        MarkDead(*child);
    }
}

void SceneRuntime::DestroyNode(SceneNode& node) {
    if (node.destroying_) {
        return;
    }
    // A callback below may destroy an ancestor at once, freeing this node with it; the
    // handles tell when that happened, and the node is then left alone.
    Ref<SceneNode> self(&node);
    Ref<SceneNode> parent(node.parent_);
    MarkDestroying(node);
    if (node.activeInHierarchy_) {
        Deactivate(node);  // OnDisable runs and the routines end, while the subtree is whole
    }
    if (!self) {
        return;
    }
    CallDestroy(node);
    if (!self) {
        return;
    }
    MarkDead(node);
    std::unique_ptr<SceneNode> owned = Detach(node);
    // The subtree is freed before the parent is notified, so OnTransformChildrenChanged finds the
    // child gone.
    owned.reset();
    if (SceneNode* p = parent.get()) {
        NotifyChildrenChanged(p);
    }
}

void SceneRuntime::DestroyComponent(Component& component) {
    if (component.destroying_) {
        return;
    }
    SceneNode& node = *component.node_;
    // Other code uses transform_ without a null check, so the Transform has to last as long as its
    // node.
    if (&component == node.transform_) {
        Log::Error("The Transform cannot be destroyed on its own; destroy the node instead", Ref<Object>(&component));
        return;
    }
    Ref<Component> self(&component);
    component.destroying_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        b->StopAllRoutines();
        DisableBehaviour(*b);
        // `self` is tested first because stopping routines or OnDisable may have freed the
        // component.
        if (self && b->awake_ && !b->destroyCalled_) {
            b->destroyCalled_ = true;
            Guarded(*b, [&] { b->OnDestroy(); });
        }
    }
    if (!self) {
        return;
    }
    if (component.activeNotified_) {
        component.activeNotified_ = false;
        component.OnActiveInHierarchyChanged(false);
    }
    component.MarkDead();
    // Searched for only now, because the callbacks above may have shifted the list.
    auto it = std::find_if(node.components_.begin(), node.components_.end(),
                           [&](const auto& p) { return p.get() == &component; });
    if (it != node.components_.end()) {
        // `owned` lives to the end of this block, so the component is freed after the list, the
        // version and the parent's count agree again.
        std::unique_ptr<Component> owned = std::move(*it);
        node.components_.erase(it);
        ++node.version_;
        // A size of 1 means the last component besides the Transform has gone. Going from 3 to 2
        // leaves the parent's count alone.
        if (node.components_.size() == 1 && node.parent_ != nullptr) --node.parent_->childrenWithComponents_;
    }
}

}  // namespace Engine
