/*
 * Clones a node tree in three stages. Builder::Copy creates the nodes and freshly constructed
 * components, recording each original beside its copy; CopyFields then fills in the components'
 * stored fields with that map at hand; Place attaches the root, sets its pose and wakes it. Fields
 * wait until the whole tree exists, so that the map is complete whichever order the objects were
 * made in. Cloning a component clones its whole node and returns the counterpart.
 */
#include "engine/core/scene_cloner.h"

#include <exception>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/destroy_queue.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/core/rect_transform.h"
#include "engine/core/registered_members.h"
#include "engine/core/scene_node.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_runtime.h"
#include "engine/core/transform.h"
#include "engine/lang/errors.h"

namespace Engine {

namespace {

float SafeDivide(float v, float by) { return by == 0.0f ? 0.0f : v / by; }

}  // namespace

// Builds the inert copy, no game code running but the components' constructors.
class SceneCloner::Builder {
public:
    explicit Builder(PlayerContext& context) : context_(context) {}

    std::unique_ptr<SceneNode> Copy(const SceneNode& source) {
        std::unique_ptr<SceneNode> node(new SceneNode(context_, source.name()));
        const Transform& from = *source.transform_;
        std::unique_ptr<Transform> transform(
            from.isRect_ ? RectTransform::MakeCopy(static_cast<const RectTransform&>(from)) : new Transform());
        transform->localPosition_ = from.localPosition_;
        transform->localRotation_ = from.localRotation_;
        transform->localScale_ = from.localScale_;
        transform->node_ = node.get();
        node->transform_ = transform.get();
        // The transform must go in first: index 0 of `components_` is its place, which the loop
        // below and the `size() > 1` tests rely on.
        node->components_.push_back(std::move(transform));
        node->activeSelf_ = source.activeSelf_;
        node->layer_ = source.layer_;
        node->tag_ = source.tag_;
        map_.Add(&source, node.get());
        map_.Add(source.transform_, node->transform_);

        for (size_t i = 1; i < source.components_.size(); ++i) {
            const Component& original = *source.components_[i];
            std::unique_ptr<Component> copy = original.MakeDefault();
            if (copy == nullptr) {
                copy = RegisteredMembers::CreateLike(original);
            }
            if (copy == nullptr) {
                Log::Error("Can't clone " + original.ToString() +
                               ": its type has no default constructor and is not registered",
                           Ref<Object>(const_cast<Component*>(&original)));
                // The clone simply lacks this component. It enters neither the map nor the pairs,
                // so no fields are copied for it.
                continue;
            }
            copy->node_ = node.get();
            copy->factory_ = original.factory_;
            if (original.isBehaviour_ && copy->isBehaviour_) {
                static_cast<Behaviour&>(*copy).enabled_ = static_cast<const Behaviour&>(original).enabled_;
            }
            map_.Add(&original, copy.get());
            pairs_.emplace_back(&original, copy.get());
            node->components_.push_back(std::move(copy));
        }
        for (const auto& child : source.children_) {
            std::unique_ptr<SceneNode> copy = Copy(*child);
            copy->parent_ = node.get();
            // Judged by the copy, not the source: a child whose only extra component was skipped
            // above does not count.
            if (copy->components_.size() > 1) ++node->childrenWithComponents_;
            node->children_.push_back(std::move(copy));
        }
        return node;
    }

    // Each class's stored fields are worked out once per clone (a tree holds few classes).
    void CopyFields() {
        // Copy must have run for the whole tree by now, as it does the adding to the map.
        map_.Seal();
        std::vector<StoredFields> plans;
        for (const auto& [original, copy] : pairs_) {
            const std::type_info& type = typeid(*original);
            // A plan is made for one exact class, so a copy of another dynamic type keeps the
            // values it was constructed with.
            if (typeid(*copy) != type) {
                continue;
            }
            const StoredFields* plan = nullptr;
            for (const StoredFields& known : plans) {
                if (known.Class() == type) {
                    plan = &known;
                    break;
                }
            }
            if (plan == nullptr) {
                // Growing the vector may move earlier plans; that is harmless, because `plan` is
                // looked up again for each pair.
                plan = &plans.emplace_back(*original);
            }
            plan->Copy(*original, *copy, map_);
        }
    }

    Object* CopyOf(const Object& original) const { return map_.Find(&original); }

private:
    PlayerContext& context_;
    CloneMap map_;
    std::vector<std::pair<const Component*, Component*>> pairs_;
};

SceneNode& SceneCloner::Clone(const SceneNode& original, const CloneOptions& options) {
    if (SceneRuntime::IsDestroying(original)) {
        throw InvalidOperationException("A node being destroyed cannot be cloned");
    }
    PlayerContext& context = original.context();
    Builder builder(context);
    std::unique_ptr<SceneNode> copy = builder.Copy(original);
    builder.CopyFields();
    return Place(context, std::move(copy), original, options);
}

Component& SceneCloner::Clone(const Component& original, const CloneOptions& options) {
    const SceneNode& node = original.sceneNode();
    if (SceneRuntime::IsDestroying(node)) {
        throw InvalidOperationException("A node being destroyed cannot be cloned");
    }
    PlayerContext& context = node.context();
    Builder builder(context);
    std::unique_ptr<SceneNode> copy = builder.Copy(node);
    builder.CopyFields();
    // Null when the component was one that Copy had to skip. A transform is found too, since Copy
    // maps it separately.
    auto* counterpart = dynamic_cast<Component*>(builder.CopyOf(original));
    if (counterpart == nullptr) {
        throw InvalidOperationException("The component could not be cloned");
    }
    // Place runs outside code, which may destroy this component while its node lives on, so it is
    // watched through a Ref rather than the bare pointer.
    Ref<Component> result(counterpart);
    Place(context, std::move(copy), node, options);
    if (!result) {
        throw InvalidOperationException("The clone was destroyed before it woke");
    }
    return *result;
}

SceneNode& SceneCloner::Place(PlayerContext& context, std::unique_ptr<SceneNode> copy, const SceneNode& original,
                              const CloneOptions& options) {
    // Stays good after `copy` is moved into the parent or the scene, since only the ownership
    // changes hands.
    SceneNode& root = *copy;
    // Held until the clone is placed and `beforeAwake` has run, so that neither the attaching nor
    // the callback wakes it early.
    root.activationHeld_ = true;
    SceneNode* parent = options.parent != nullptr ? &options.parent->sceneNode() : nullptr;
    // Tested while `copy` still owns the tree: a refusal frees the clone and leaves the parent
    // untouched.
    if (parent != nullptr && (SceneRuntime::IsDestroying(*parent) || &parent->context() != &context)) {
        throw InvalidOperationException("A clone cannot be placed under that parent");
    }
    const Transform& from = original.transform();
    const Vector3 worldPosition = from.position();
    const Quaternion worldRotation = from.rotation();
    if (parent != nullptr) {
        root.parent_ = parent;
        parent->children_.push_back(std::move(copy));
        ++parent->version_;
        if (root.components_.size() > 1) ++parent->childrenWithComponents_;
    } else {
        // Without a parent the clone becomes a root of the active scene, which need not be the
        // scene of the original.
        const int32_t scene = context.scenes().activeScene().handle();
        root.sceneHandle_ = scene;
        context.scenes().Roots(scene)->push_back(std::move(copy));
    }
    Transform& transform = *root.transform_;
    // One of the two is enough to choose this branch; the missing one comes from the original's
    // world pose. The local scale stays as copied.
    if (options.position || options.rotation) {
        transform.set_position(options.position.value_or(worldPosition));
        transform.set_rotation(options.rotation.value_or(worldRotation));
    } else if (parent == nullptr || options.worldPositionStays) {
        transform.set_position(worldPosition);
        transform.set_rotation(worldRotation);
        // Keeps the world size under the new parent: a world scale of 2 under a parent scaled 4
        // gives a local 0.5. Without a parent the copied local scale stands, so scaling from the
        // original's own ancestors is not carried over.
        if (parent != nullptr) {
            const Vector3 scale = from.lossyScale();
            const Vector3 parentScale = parent->transform().lossyScale();
            transform.set_localScale(Vector3(SafeDivide(scale.x, parentScale.x), SafeDivide(scale.y, parentScale.y),
                                             SafeDivide(scale.z, parentScale.z)));
        }
    }
    if (transform.isRect_) {
        transform.ParentSet();
    }
    // From here on, calls out may destroy the clone, so `root` may be touched only after `self`
    // has been tested.
    Ref<SceneNode> self(&root);
    if (parent != nullptr) {
        SceneRuntime::NotifyChildrenChanged(parent);
    }
    if (options.beforeAwake && self) {
        try {
            options.beforeAwake(root);
        } catch (...) {
            // A throwing callback does not undo the clone: if still alive, it stays where it was
            // placed and is woken as usual before the exception goes on to the caller.
            if (self) {
                root.activationHeld_ = false;
                SceneRuntime::RefreshActivation(root);
            }
            throw;
        }
    }
    if (!self) {
        throw InvalidOperationException("The clone was destroyed before it woke");
    }
    root.activationHeld_ = false;
    {
        // An Awake below may ask to destroy the clone at once: held off until we return it.
        const DestroyQueue::ConstructionScope constructing(root);
        SceneRuntime::RefreshActivation(root);
    }
    return root;
}

}  // namespace Engine
