/*
 * Implements the node side of the scene graph: creation, activation, layers, adding components and
 * sending messages by name. Creation and activation are handed to SceneRuntime, while the node
 * keeps its own flags and component list. Both ways of adding a component end in Attach, which
 * links it to the node before any Awake can run. Scene questions are answered from the root of the
 * tree, as that is where the scene handle counts.
 */
#include "engine/core/scene_node.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/core/behaviour.h"
#include "engine/core/destroy_queue.h"
#include "engine/core/log.h"
#include "engine/core/physics_link.h"
#include "engine/core/player_context.h"
#include "engine/core/registered_members.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_runtime.h"
#include "engine/core/transform.h"
#include "engine/lang/errors.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type.h"

namespace Engine {

SceneNode::SceneNode(PlayerContext& context, std::string name) : Object(std::move(name)), context_(&context) {}

SceneNode::~SceneNode() {
    // Children go while this node's own components still exist. The components are then popped one
    // at a time because a vector's own clearing promises no order.
    children_.clear();
    // Last added first, the Transform last, so components never outlive what came before them.
    while (!components_.empty()) {
        components_.pop_back();
    }
}

SceneNode& SceneNode::Create(std::string name) {
    PlayerContext& context = PlayerContext::Require();
    return SceneRuntime::CreateNode(context, std::move(name), context.scenes().activeScene().handle());
}

SceneNode& SceneNode::CreateTemplate(std::string name) {
    // Handle 0 means no scene, which is what isTemplate() tests for.
    return SceneRuntime::CreateNode(PlayerContext::Require(), std::move(name), 0);
}

SceneNode& SceneNode::CreateRect(std::string name) {
    PlayerContext& context = PlayerContext::Require();
    return SceneRuntime::CreateNode(context, std::move(name), context.scenes().activeScene().handle(), true);
}

SceneNode& SceneNode::CreateRectTemplate(std::string name) {
    return SceneRuntime::CreateNode(PlayerContext::Require(), std::move(name), 0, true);
}

void SceneNode::SetActive(bool value) {
    if (activeSelf_ == value) {
        return;
    }
    // Stored before the refresh, which works from the node's flags. Setting the value it already
    // has returns above, so no callbacks run twice.
    activeSelf_ = value;
    SceneRuntime::RefreshActivation(*this);
}

void SceneNode::set_layer(int32_t layer) {
    if (layer < 0 || layer > 31) {
        throw ArgumentOutOfRangeException("A layer is a number from 0 to 31");
    }
    if (layer_ == layer) {
        return;
    }
    // Stored before the physics link is told, so the link reads the new layer from the node. Nodes
    // whose transform is not marked as a physics user are not reported.
    layer_ = layer;
    if (transform_ != nullptr && transform_->physicsUser()) {
        if (PhysicsLink* link = context_->physicsLink()) {
            link->OnLayerChanged(*this);
        }
    }
}

Scene SceneNode::scene() const {
    const SceneNode* top = this;
    // A child's own handle is not kept up to date, so the climb to the root is needed; its cost
    // grows with the node's depth.
    while (top->parent_ != nullptr) {
        top = top->parent_;
    }
    return Scene(top->sceneHandle_);
}

bool SceneNode::isTemplate() const { return scene().handle() == 0; }

bool SceneNode::keptAcrossLoads() const {
    const SceneRegistry& scenes = context_->scenes();
    // The first test keeps this query from creating the kept scene.
    return scenes.hasKeptScene() && scene() == context_->scenes().keptScene();
}

bool SceneNode::IsActiveChain() const {
    // Reads the own flags alone and ignores the scene, so it also gives an answer for templates,
    // whose activeInHierarchy_ stays false.
    for (const SceneNode* n = this; n != nullptr; n = n->parent_) {
        if (!n->activeSelf_) {
            return false;
        }
    }
    return true;
}

namespace {

// The refusal of a rectangle component on a plain node, naming both.
std::string RectRefusal(const SceneNode& node, const Component& component) {
    const Reflect::Type* type = RegisteredMembers::InstanceOf(component).GetType();
    const std::string typeName = type != nullptr ? std::string(type->FullName()) : std::string("the component");
    return "Can't add " + typeName + " to '" + node.name() +
           "': it needs a RectTransform, and the node has a plain Transform";
}

}  // namespace

void SceneNode::Attach(std::unique_ptr<Component> component, std::unique_ptr<Component> (*factory)()) {
    // Both refusals come before anything is changed, so after a throw the node is as it was and
    // the component is freed with its pointer.
    if (SceneRuntime::IsDestroying(*this)) {
        throw InvalidOperationException("A component cannot be added to a node that is being destroyed");
    }
    if (component->RequiresRectTransform() && !transform_->isRect()) {
        throw InvalidOperationException(RectRefusal(*this, *component));
    }
    Component& added = *component;
    // The back link and the factory are set before activation, because Awake may already use the
    // node or clone it.
    added.node_ = this;
    added.factory_ = factory;
    components_.push_back(std::move(component));
    // Raised before Awake runs, so a walk over the components that is under way can see that its
    // list has changed.
    ++version_;
    // The Transform is the first component, so size 2 means the node has just stopped being bare.
    // Going from 1 to 2 adds one to the parent's count; going from 2 to 3 adds nothing, as the
    // node is already counted.
    if (components_.size() == 2 && parent_ != nullptr) ++parent_->childrenWithComponents_;
    if (activeInHierarchy_) {
        // Its Awake may ask to destroy this node at once: held off until we return it.
        const DestroyQueue::ConstructionScope constructing(*this);
        SceneRuntime::ActivateComponent(added);
    }
}

Component* SceneNode::AddComponent(std::string_view typeName) {
    std::unique_ptr<Component> component = RegisteredMembers::CreateComponent(typeName);
    if (component == nullptr) {
        Log::Error("Can't add component: no registered component type '" + std::string(typeName) + "'",
                   Ref<Object>(this));
        return nullptr;
    }
    Component* added = component.get();
    // The cast also catches classes derived from Transform. Returning here frees the new
    // component, which has not been attached.
    if (dynamic_cast<Transform*>(added) != nullptr) {
        Log::Error("Can't add a second Transform to '" + name() + "'", Ref<Object>(this));
        return nullptr;
    }
    // The same condition makes Attach throw; testing it here turns it into a logged error and a
    // null result. A node being destroyed still throws from Attach.
    if (added->RequiresRectTransform() && !transform_->isRect()) {
        Log::Error(RectRefusal(*this, *added), Ref<Object>(this));
        return nullptr;
    }
    // `added` stays valid after the move, as only ownership changes hands. Passing the component's
    // own factory lets Attach write back the same value.
    Attach(std::move(component), added->factory_);
    return added;
}

void SceneNode::ThrowIndexOutOfRange() { throw ArgumentOutOfRangeException("index"); }

int32_t SceneNode::GetComponentIndex(const Component& component) const {
    for (size_t i = 0; i < components_.size(); ++i) {
        if (components_[i].get() == &component) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void SceneNode::SendMessage(std::string_view methodName, SendMessageOptions options) {
    Send(methodName, nullptr, options);
}

void SceneNode::SendMessage(std::string_view methodName, const Any& argument, SendMessageOptions options) {
    Send(methodName, &argument, options);
}

void SceneNode::Send(std::string_view methodName, const Any* argument, SendMessageOptions options) {
    // The receivers as the call found them, held by handle: a receiver may add, remove or
    // destroy components. Most nodes have a few, kept on the stack (messages go out every
    // frame); a node with more takes a list.
    constexpr size_t kInline = 8;
    // Up to 8 components need no heap memory; a ninth switches to the list. The span lets one loop
    // below serve both, and covers just the slots that were filled.
    std::array<Ref<Component>, kInline> inlineTargets;
    std::vector<Ref<Component>> moreTargets;
    std::span<Ref<Component>> targets;
    if (components_.size() <= kInline) {
        for (size_t i = 0; i < components_.size(); ++i) {
            inlineTargets[i] = components_[i].get();
        }
        targets = std::span<Ref<Component>>(inlineTargets.data(), components_.size());
    } else {
        moreTargets.reserve(components_.size());
        for (const auto& c : components_) {
            moreTargets.emplace_back(c.get());
        }
        targets = moreTargets;
    }
    bool received = false;
    for (const auto& target : targets) {
        Component* c = target.get();
        // A receiver destroyed by an earlier one is skipped. Components added during the call are
        // not in the snapshot and get no message.
        if (c == nullptr) {
            continue;
        }
        try {
            // The call stands left of the `||` on purpose: with `received` first, short-circuiting
            // would stop delivery after the first receiver.
            received = RegisteredMembers::SendMessage(*c, methodName, argument) || received;
        } catch (const std::exception& error) {
            // A method that throws was still found, so its error is logged without a "no receiver"
            // error on top.
            received = true;
            Log::Exception(error, target);
        }
    }
    if (!received && options == SendMessageOptions::RequireReceiver) {
        Log::Error("SendMessage " + std::string(methodName) + " has no receiver!", Ref<Object>(this));
    }
}

std::string SceneNode::ToString() const { return Object::ToString(); }

}  // namespace Engine

namespace Engine {

void SceneNode::DescribeType(Reflect::Module& module) {
    // The two active flags are registered with getters alone, so reflected code has to change
    // activation through SetActive, which also refreshes the tree.
    module.Class<SceneNode>("Engine.SceneNode")
        .Base<Object>()
        .NoFactory()
        .Property("activeSelf", &SceneNode::activeSelf)
        .Property("activeInHierarchy", &SceneNode::activeInHierarchy)
        .Property("layer", &SceneNode::layer, &SceneNode::set_layer)
        .Property("tag", &SceneNode::tag, &SceneNode::set_tag)
        .Method("SetActive", &SceneNode::SetActive);
}

}  // namespace Engine
