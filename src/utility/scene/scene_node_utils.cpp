/*
 * Switches, clones, creates and relabels scene nodes and clears their components. Instantiate
 * temporarily changes the template's own active flag, so both its normal and its failing path must
 * restore it. New children are created first, then given the parent's layer, and only then placed
 * under the parent by TransformUtils::ResetPRS. Nodes and components that must outlast a callback
 * or a deferred destruction are held by handle.
 */
#include "utility/scene/scene_node_utils.h"

#include "core/pooling/list_pool_utils.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "utility/scene/engine_object_utils.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Utils {

using Engine::Ref;
using Engine::SceneNode;

bool SceneNodeUtils::ChangeActive(SceneNode& go, bool active) {
    // Compares the node's own flag, so a node that is on under an inactive parent still counts as
    // active here.
    if (go.activeSelf() == active) {
        return false;
    }
    go.SetActive(active);
    return true;
}

bool SceneNodeUtils::GetActive(const Ref<SceneNode>& go) { return go && go->activeInHierarchy(); }

SceneNode& SceneNodeUtils::CloneTo(const SceneNode& source, Engine::Transform* parent) {
    return Engine::Object::Instantiate(source, parent, false);
}

SceneNode& SceneNodeUtils::Instantiate(SceneNode& prototype, const std::function<void(SceneNode&)>& beforeAwake) {
    const bool active = prototype.activeSelf();
    // Taken before the template is switched off: if that destroys it, Clone returns none and the
    // check below throws.
    const Ref<SceneNode> source(&prototype);
    prototype.SetActive(false);
    Ref<SceneNode> clone;
    try {
        clone = EngineObjectUtils::Clone(source);
        if (!clone) {
            throw Engine::NullReferenceException("The template has been destroyed");
        }
        if (beforeAwake) {
            beforeAwake(*clone);
        }
    } catch (...) {
        // The hook may have destroyed the template, so the handle is tested before the flag is
        // restored.
        if (source) {
            source->SetActive(active);
        }
        throw;
    }
    if (source) {
        source->SetActive(active);
    }
    SceneNode& result = *clone;
    // The template has its flag back by now, so start-up code woken here sees it in its usual
    // state.
    result.SetActive(active);
    return result;
}

SceneNode& SceneNodeUtils::CreateChild(SceneNode& parent, std::string name) {
    SceneNode& child = SceneNode::Create(std::move(name));
    child.set_layer(parent.layer());
    TransformUtils::ResetPRS(child.transform(), &parent.transform());
    return child;
}

SceneNode& SceneNodeUtils::RecreateChild(SceneNode& parent, Ref<SceneNode>& child, std::string name) {
    if (SceneNode* old = child.get()) {
        if (name.empty()) {
            name = old->name();
        }
        // The handle lets Destroy cope if detaching has already destroyed the old node.
        const Ref<SceneNode> doomed(old);
        old->transform().SetParent(nullptr, true);
        Engine::Object::Destroy(doomed);
    }
    // "child" is also used when the old node's own name was empty.
    SceneNode& fresh = SceneNode::Create(name.empty() ? std::string("child") : std::move(name));
    // The caller's handle is updated before the new node is parented, so code run by the parenting
    // already finds the new node in it.
    child = Ref<SceneNode>(&fresh);
    fresh.set_layer(parent.layer());
    TransformUtils::ResetPRS(fresh.transform(), &parent.transform());
    return fresh;
}

void SceneNodeUtils::DestroyChildren(SceneNode& obj) { TransformUtils::DestroyChildren(obj.transform(), true); }

void SceneNodeUtils::SendToReceiverOrSelf(SceneNode& node, const Ref<SceneNode>& receiver, std::string_view function) {
    if (function.empty()) {
        return;
    }
    SceneNode& target = receiver ? *receiver : node;
    target.SendMessage(function);
}

void SceneNodeUtils::SendToReceiverOrSelf(SceneNode& node, const Ref<SceneNode>& receiver, std::string_view function,
                                          const Engine::Any& arg) {
    if (function.empty()) {
        return;
    }
    SceneNode& target = receiver ? *receiver : node;
    target.SendMessage(function, arg);
}

bool SceneNodeUtils::InLayer(const SceneNode& obj, int32_t mask) {
    // Layer 5 tests the value 32, so mask 33 matches it. The layer must lie between 0 and 31,
    // because a wider shift is undefined.
    return (static_cast<uint32_t>(mask) & (1u << static_cast<uint32_t>(obj.layer()))) != 0;
}

void SceneNodeUtils::ChangeLayer(SceneNode& obj, int32_t from, int32_t layer, bool includeInactive) {
    auto found = Pooling::ListPoolUtils::Get<Engine::Transform*>();
    // The matches are all collected before the first layer is written.
    obj.GetComponentsInChildren<Engine::Transform>(includeInactive, *found);
    for (Engine::Transform* transform : *found) {
        SceneNode& node = transform->sceneNode();
        if (node.layer() == from) {
            node.set_layer(layer);
        }
    }
}

void SceneNodeUtils::SetLayerInHierarchy(SceneNode& go, int32_t layer) {
    go.set_layer(layer);
    for (int32_t i = 0; i < go.childCount(); ++i) {
        SetLayerInHierarchy(go.GetChildNode(i), layer);
    }
}

void SceneNodeUtils::ClearComponents(SceneNode& go) {
    auto components = Pooling::ListPoolUtils::Get<Ref<Engine::Component>>();
    for (int32_t i = 0; i < go.componentCount(); ++i) {
        components->emplace_back(&go.GetComponentAtIndex(i));
    }
    // The test compares i before lowering it: with three components, indices 2 and 1 are destroyed
    // and index 0, the Transform, is kept. A list of one or none destroys nothing.
    for (size_t i = components->size(); i-- > 1;) {
        Engine::Object::Destroy((*components)[i]);
    }
}

}  // namespace Corvel::Utils
