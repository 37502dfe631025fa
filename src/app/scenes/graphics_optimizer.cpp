/*
 * Builds merged meshes or a whole merged copy from a scene subtree. A node is simple when each of
 * its components has a registered type convertible to one of a set of kinds; other nodes are
 * complicated and are cloned. The predicates classify nodes relative to a root, the getters and
 * walkers gather renderers, colliders and complicated nodes with them, and GroupByMaterial and
 * Combine make the meshes. CreateOptimizedMeshes returns just the meshes, while OptimizeSceneNode
 * assembles a copy. Both move the source to the origin while they work and put it back afterwards.
 */
#include "app/scenes/graphics_optimizer.h"

#include <typeinfo>

#include "engine/core/object.h"
#include "engine/lang/errors.h"
#include "engine/lang/type_id.h"
#include "engine/reflect/registry.h"
#include "engine/render/mesh_filter.h"
#include "utility/reflection/reflection_utils.h"
#include "utility/scene/scene_node_utils.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;
using Engine::Ref;

namespace {

// typeid on the reference gives the component's actual class, so a derived component is looked up
// as itself. Null means that the class has no identity or no descriptor.
const Reflect::Type* RegisteredTypeOf(const Engine::Component& component) {
    const Engine::TypeIdentity* identity = Engine::TypeIdentity::Find(typeid(component));
    return identity == nullptr ? nullptr : static_cast<const Reflect::Type*>(identity->descriptor);
}

struct Pose {
    Engine::Vector3 position;
    Engine::Quaternion rotation;
};

}  // namespace

// The default kinds, built on the first call. A throw leaves the static uninitialised, so a call
// made before the engine's types are registered does not spoil later ones: the next call builds
// the list again.
const std::vector<const Reflect::Type*>& GraphicsOptimizer::simpleComponents() {
    static const std::vector<const Reflect::Type*> kinds = [] {
        std::vector<const Reflect::Type*> result{
            Reflect::Type::Of<Engine::Transform>(), Reflect::Type::Of<Engine::MeshRenderer>(),
            Reflect::Type::Of<Engine::MeshFilter>(), Reflect::Type::Of<Engine::Collider>()};
        for (const Reflect::Type* type : result) {
            if (type == nullptr) {
                throw Engine::InvalidOperationException("The engine's types are not registered yet");
            }
        }
        return result;
    }();
    return kinds;
}

// The caller's kinds are added to the defaults, so they can widen what counts as simple but never
// narrow it.
std::vector<const Reflect::Type*> GraphicsOptimizer::KindsOf(Kinds simpleTypes) {
    std::vector<const Reflect::Type*> kinds = simpleComponents();
    kinds.insert(kinds.end(), simpleTypes.begin(), simpleTypes.end());
    return kinds;
}

// Judges the whole node that holds the component: a single component outside the kinds, or one
// whose type is not registered, makes the node complicated.
bool GraphicsOptimizer::IsObjectSimpleInSelf(const Engine::Component& component, Kinds kinds) {
    const Engine::SceneNode& node = component.sceneNode();
    for (int32_t i = 0; i < node.componentCount(); ++i) {
        const Reflect::Type* type = RegisteredTypeOf(node.GetComponentAtIndex(i));
        if (type == nullptr || !Reflection::ReflectionUtils::CanConvertToAny(type, kinds)) return false;
    }
    return true;
}

// Climbs from the component's node to just below root and stops at the first node that is not
// simple. Root itself is not tested, so a component on root passes; with a null root the climb
// goes to the top of the hierarchy.
bool GraphicsOptimizer::IsObjectSimpleInHierarchyAndSelf(const Engine::Component& component,
                                                         const Engine::Transform* root, Kinds kinds) {
    for (const Engine::Transform* node = &component.transform(); node != nullptr && node != root;
         node = node->parent()) {
        if (!IsObjectSimpleInSelf(*node, kinds)) return false;
    }
    return true;
}

// Tests the ancestors only, not the node itself. Root is refused; a node directly below it, or one
// without a parent, has no ancestor to test and passes.
bool GraphicsOptimizer::IsObjectInSimpleHierarchy(const Engine::Component& component, const Engine::Transform* root,
                                                  Kinds kinds) {
    const Engine::Transform& self = component.transform();
    if (&self == root) return false;
    const Engine::Transform* parent = self.parent();
    if (parent == nullptr || parent == root) return true;
    return IsObjectSimpleInHierarchyAndSelf(*parent, root, kinds);
}

// Finds the topmost complicated node of a branch. In root/A/B/C with A simple and B and C
// complicated, B qualifies but C does not, because its ancestor B fails; C comes along inside B's
// clone.
bool GraphicsOptimizer::IsComplecatedObjectRoot(const Engine::Component& component, const Engine::Transform* root,
                                                Kinds kinds) {
    return !IsObjectSimpleInSelf(component, kinds) && IsObjectInSimpleHierarchy(component, root, kinds);
}

// Makes one entry per material slot: a renderer with the materials stone and glass adds slot 0 to
// the stone group and slot 1 to the glass group. Groups keep the order in which their materials
// first appear, and materials match by identity, not by name.
std::vector<GraphicsOptimizer::Group> GraphicsOptimizer::GroupByMaterial(
    const std::vector<Ref<Engine::Renderer>>& renderers) {
    std::vector<Group> groups;
    for (const Ref<Engine::Renderer>& renderer : renderers) {
        if (!renderer) continue;
        const std::vector<Ref<Engine::Material>>& materials = renderer->sharedMaterials();
        for (size_t slot = 0; slot < materials.size(); ++slot) {
            const Engine::Material* material = materials[slot].get();
            if (material == nullptr) continue;
            Group* group = nullptr;
            for (Group& candidate : groups) {
                if (candidate.material.get() == material) {
                    group = &candidate;
                    break;
                }
            }
            if (group == nullptr) group = &groups.emplace_back(Group{materials[slot], {}});
            group->entries.push_back(GroupEntry{renderer, static_cast<int32_t>(slot)});
        }
    }
    return groups;
}

// The slot number serves as the submesh index, and each part carries its renderer's world matrix.
// Callers therefore move the source root to the origin first; otherwise its position would go into
// the mesh. Entries without a live renderer, filter or mesh are left out.
Ref<Engine::Mesh> GraphicsOptimizer::Combine(const Group& group) {
    Engine::Mesh& mesh = Engine::Mesh::Create(group.material ? group.material->name() : std::string());
    std::vector<Engine::CombineInstance> instances;
    instances.reserve(group.entries.size());
    for (const GroupEntry& entry : group.entries) {
        if (!entry.renderer) continue;
        const Engine::MeshFilter* filter = entry.renderer->GetComponent<Engine::MeshFilter>();
        if (filter == nullptr || !filter->sharedMesh()) continue;
        instances.push_back(Engine::CombineInstance{filter->sharedMesh(), entry.subMeshIndex,
                                                    entry.renderer->transform().localToWorldMatrix()});
    }
    mesh.CombineMeshes(instances, true, true);
    mesh.RecalculateNormals();
    return Ref<Engine::Mesh>(&mesh);
}

// Starts from the root's children, so a renderer on the root itself is not returned. includeAll
// lifts only the shared material test; disabled renderers and those under complicated nodes are
// dropped either way.
std::vector<Ref<Engine::Renderer>> GraphicsOptimizer::GetSimpleRendererObjects(Engine::SceneNode& sourceRoot,
                                                                               bool includeAll, Kinds simpleTypes) {
    const std::vector<const Reflect::Type*> kinds = KindsOf(simpleTypes);
    const Engine::Transform* root = &sourceRoot.transform();
    std::vector<Ref<Engine::Renderer>> result;
    for (int32_t i = 0; i < root->childCount(); ++i) {
        for (Engine::Renderer* renderer : root->GetChild(i).sceneNode().GetComponentsInChildren<Engine::Renderer>()) {
            if (!renderer->enabled()) continue;
            if (!includeAll && !renderer->sharedMaterial()) continue;
            if (!IsObjectSimpleInHierarchyAndSelf(*renderer, root, kinds)) continue;
            result.emplace_back(renderer);
        }
    }
    return result;
}

// A lazy walk, one direct child at a time. Source and kinds are taken by value because the body
// runs on after the call that created it has returned.
Engine::Generator<Ref<Engine::Collider>> GraphicsOptimizer::WalkColliders(Ref<Engine::SceneNode> source,
                                                                          std::vector<const Reflect::Type*> kinds) {
    for (int32_t i = 0; source && i < source->childCount(); ++i) {
        // One child's matches are collected before the first is yielded, since the consumer may
        // change the hierarchy between two of them; the handles then show which ones are gone.
        std::vector<Ref<Engine::Collider>> found;
        for (Engine::Collider* collider : source->GetChildNode(i).GetComponentsInChildren<Engine::Collider>()) {
            if (IsObjectSimpleInHierarchyAndSelf(*collider, &source->transform(), kinds)) found.emplace_back(collider);
        }
        for (Ref<Engine::Collider>& collider : found) {
            if (collider) co_yield std::move(collider);
        }
    }
}

Engine::Enumerable<Ref<Engine::Collider>> GraphicsOptimizer::GetCollidersFromSimpleObjects(Engine::SceneNode& source,
                                                                                           Kinds simpleTypes) {
    return Engine::Enumerable<Ref<Engine::Collider>>::FromGenerator(&WalkColliders, Ref<Engine::SceneNode>(&source),
                                                                    KindsOf(simpleTypes));
}

Engine::Generator<Ref<Engine::Transform>> GraphicsOptimizer::WalkComplicated(Ref<Engine::SceneNode> source,
                                                                             std::vector<const Reflect::Type*> kinds) {
    for (int32_t i = 0; source && i < source->childCount(); ++i) {
        std::vector<Ref<Engine::Transform>> found;
        for (Engine::Transform* node : source->GetChildNode(i).GetComponentsInChildren<Engine::Transform>()) {
            if (IsComplecatedObjectRoot(*node, &source->transform(), kinds)) found.emplace_back(node);
        }
        for (Ref<Engine::Transform>& node : found) {
            if (node) co_yield std::move(node);
        }
    }
}

Engine::Enumerable<Ref<Engine::Transform>> GraphicsOptimizer::GetComplicatedObjects(Engine::SceneNode& source,
                                                                                    Kinds simpleTypes) {
    return Engine::Enumerable<Ref<Engine::Transform>>::FromGenerator(&WalkComplicated, Ref<Engine::SceneNode>(&source),
                                                                     KindsOf(simpleTypes));
}

// Local scale is reset along with the pose, so the root's own scale stays out of the meshes. The
// catch block puts all three values back before it passes the exception on.
std::vector<GraphicsOptimizer::OptimizedMesh> GraphicsOptimizer::CreateOptimizedMeshes(Engine::SceneNode& source,
                                                                                       Kinds simpleTypes) {
    Engine::Transform& root = source.transform();
    const Engine::Vector3 position = root.position();
    const Engine::Quaternion rotation = root.rotation();
    const Engine::Vector3 scale = root.localScale();
    root.SetPositionAndRotation(Engine::Vector3::zero, Engine::Quaternion::identity);
    root.set_localScale(Engine::Vector3::one);
    std::vector<OptimizedMesh> result;
    try {
        for (const Group& group : GroupByMaterial(GetSimpleRendererObjects(source, false, simpleTypes))) {
            result.push_back(OptimizedMesh{Combine(group), group.material, 0.0f});
        }
    } catch (...) {
        root.SetPositionAndRotation(position, rotation);
        root.set_localScale(scale);
        throw;
    }
    root.SetPositionAndRotation(position, rotation);
    root.set_localScale(scale);
    return result;
}

// Assembles the copy from merged meshes, clones of complicated nodes and stripped collider clones.
// Only position and rotation are reset, so unlike in CreateOptimizedMeshes the source's scale goes
// into the merged meshes.
Engine::SceneNode& GraphicsOptimizer::OptimizeSceneNode(Engine::SceneNode& source, Kinds simpleTypes) {
    const std::vector<const Reflect::Type*> kinds = KindsOf(simpleTypes);
    const Ref<Engine::SceneNode> sourceRef(&source);
    Engine::Transform& sourceRoot = source.transform();
    const Engine::Vector3 position = sourceRoot.position();
    const Engine::Quaternion rotation = sourceRoot.rotation();
    sourceRoot.SetPositionAndRotation(Engine::Vector3::zero, Engine::Quaternion::identity);
    // Puts the source back when an exception ends the build. It holds a handle because a woken
    // clone may have destroyed the source.
    struct Restore {
        Ref<Engine::SceneNode> node;
        Engine::Vector3 position;
        Engine::Quaternion rotation;
        ~Restore() {
            if (node) node->transform().SetPositionAndRotation(position, rotation);
        }
    } restore{sourceRef, position, rotation};

    Engine::SceneNode& optimized = Engine::SceneNode::Create(sourceRoot.ToString() + "_Optimized");
    const Ref<Engine::SceneNode> optimizedRef(&optimized);

    // Everything is gathered before the first clone wakes, and held by handle: woken
    // clones run their own code.
    std::vector<Ref<Engine::Renderer>> renderers;
    for (Engine::Renderer* renderer : source.GetComponentsInChildren<Engine::Renderer>()) {
        if (IsObjectSimpleInHierarchyAndSelf(*renderer, &sourceRoot, kinds)) renderers.emplace_back(renderer);
    }
    std::vector<Ref<Engine::Collider>> colliders;
    for (Engine::Collider* collider : source.GetComponentsInChildren<Engine::Collider>()) {
        if (IsObjectSimpleInHierarchyAndSelf(*collider, &sourceRoot, kinds)) colliders.emplace_back(collider);
    }
    std::vector<Ref<Engine::Transform>> complicated;
    for (Engine::Transform* node : source.GetComponentsInChildren<Engine::Transform>()) {
        if (IsComplecatedObjectRoot(*node, &sourceRoot, kinds)) complicated.emplace_back(node);
    }

    for (const Group& group : GroupByMaterial(renderers)) {
        const Ref<Engine::Mesh> mesh = Combine(group);
        Engine::SceneNode& child =
            Utils::SceneNodeUtils::CreateChild(optimized, "Group_" + (group.material ? group.material->name() : ""));
        child.AddComponent<Engine::MeshRenderer>().set_sharedMaterial(group.material);
        child.AddComponent<Engine::MeshFilter>().set_sharedMesh(mesh);
    }

    for (const Ref<Engine::Transform>& node : complicated) {
        if (!node || !optimizedRef) continue;
        const Engine::Transform* parent = node->parent();
        // Stands in for the node's parent at the same position and rotation, as merged ancestors
        // have no nodes of their own in the copy.
        Engine::SceneNode& holder = Utils::SceneNodeUtils::CreateChild(*optimizedRef, "Complicated_" + node->name());
        holder.transform().SetPositionAndRotation(parent->position(), parent->rotation());
        const Ref<Engine::Transform> holderRef(&holder.transform());
        Engine::CloneOptions options;
        options.parent = &holder.transform();
        options.position = node->position();
        options.rotation = node->rotation();
        // Read before Instantiate, whose clone may run code that destroys the node.
        const std::string name = node->name();
        Engine::SceneNode& clone = Engine::Object::Instantiate(node->sceneNode(), options);
        clone.set_name(name);
    }

    // The lines below use optimized by reference, so a copy destroyed by one of its clones has to
    // end the build here.
    if (!optimizedRef) throw Engine::InvalidOperationException("The optimised copy was destroyed while it was built");
    Engine::SceneNode& collidersNode = Utils::SceneNodeUtils::CreateChild(optimized, "Colliders");
    const Ref<Engine::Transform> collidersRef(&collidersNode.transform());
    for (const Ref<Engine::Collider>& collider : colliders) {
        if (!collider || !collidersRef) continue;
        const Engine::Transform& original = collider->transform();
        const std::string name = original.name();
        // Collider clones hang flat under one node, so the scale of the former ancestors has to be
        // folded in: a parent scale of 2 and an own scale of 1.5 give 3.
        const Engine::Vector3 scale = original.lossyScale();
        Engine::CloneOptions options;
        options.parent = collidersRef.get();
        options.position = original.position();
        options.rotation = original.rotation();
        Engine::SceneNode& clone = Engine::Object::Instantiate(collider->sceneNode(), options);
        const Ref<Engine::SceneNode> cloneRef(&clone);
        // Counts down because a removal shifts the later indices. With Transform, MeshFilter,
        // MeshRenderer and Collider it keeps 3, destroys 2 and 1, and keeps 0. Destroying a
        // component may run code, so the clone's handle is tested on each turn.
        for (int32_t i = clone.componentCount() - 1; i >= 0 && cloneRef; --i) {
            Engine::Component& component = clone.GetComponentAtIndex(i);
            if (dynamic_cast<Engine::Transform*>(&component) != nullptr) continue;
            if (dynamic_cast<Engine::Collider*>(&component) != nullptr) continue;
            Engine::Object::DestroyImmediate(Ref<Engine::Object>(&component));
        }
        if (!cloneRef) continue;
        clone.set_name(name);
        clone.transform().set_localScale(scale);
    }

    if (!optimizedRef) throw Engine::InvalidOperationException("The optimised copy was destroyed while it was built");
    // Disarms the guard, as the source's pose is now put back by hand. The copy then gets the same
    // position and rotation, so both stand in one place.
    restore.node = {};
    if (sourceRef) sourceRoot.SetPositionAndRotation(position, rotation);
    optimized.transform().SetPositionAndRotation(position, rotation);
    return optimized;
}

void GraphicsOptimizer::DescribeType(Reflect::Module& module) {
    module.StaticClass<GraphicsOptimizer>("Corvel.Brolt.GraphicsOptimizer");
    module.Struct<OptimizedMesh>("Corvel.Brolt.GraphicsOptimizer+OptimizedMesh")
        .Field("mesh", &OptimizedMesh::mesh)
        .Field("material", &OptimizedMesh::material)
        .Field("scaleInLightmap", &OptimizedMesh::scaleInLightmap);
}

}  // namespace Corvel::Brolt
