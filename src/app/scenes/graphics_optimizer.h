#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/enumerable.h"
#include "engine/physics/collider.h"
#include "engine/reflect/type.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

// Turns a track model authored as many small pieces into few draw calls: the simple
// pieces (nodes carrying only simple kinds of component, under simple nodes) become one
// combined mesh per material, their colliders flat copies without other components, and
// the complicated parts (a node with any other component, and all below it) clones.
// The source is left as it was.
//
// A renderer with several materials gives each sub-mesh to its own material's group
// (slot i draws sub-mesh i); a slot without a material draws nothing and joins no group.
// The source root is the model itself: its own components are never tested, and it is
// never taken for a complicated object root.
class GraphicsOptimizer {
public:
    using Kinds = std::span<const Engine::Reflect::Type* const>;

    struct OptimizedMesh {
        Engine::Ref<Engine::Mesh> mesh;
        Engine::Ref<Engine::Material> material;
        float scaleInLightmap = 0.0f;
    };

    GraphicsOptimizer() = delete;

    // Transform, mesh renderer, mesh filter and every collider kind.
    static const std::vector<const Engine::Reflect::Type*>& simpleComponents();

    // A new root "<source as text>_Optimized" at the source's pose holding "Group_<material>"
    // children, "Complicated_<name>" children with their clones, and "Colliders".
    static Engine::SceneNode& OptimizeSceneNode(Engine::SceneNode& source, Kinds simpleTypes = {});
    // One combined mesh per material of the simple renderers below the source, in the
    // source's own space (its pose and scale reset during the call).
    static std::vector<OptimizedMesh> CreateOptimizedMeshes(Engine::SceneNode& source, Kinds simpleTypes = {});
    static Engine::Enumerable<Engine::Ref<Engine::Collider>> GetCollidersFromSimpleObjects(Engine::SceneNode& source,
                                                                                           Kinds simpleTypes = {});
    static Engine::Enumerable<Engine::Ref<Engine::Transform>> GetComplicatedObjects(Engine::SceneNode& source,
                                                                                    Kinds simpleTypes = {});
    // Enabled renderers below the root's children (the root's own excluded) with a
    // material (any with includeAll) whose nodes are simple in hierarchy and self.
    static std::vector<Engine::Ref<Engine::Renderer>> GetSimpleRendererObjects(Engine::SceneNode& sourceRoot,
                                                                               bool includeAll, Kinds simpleTypes = {});

    // Tests on a component's node; `kinds` is the whole list of simple kinds. A component
    // of a class the registry does not know is never simple.
    static bool IsObjectSimpleInSelf(const Engine::Component& component, Kinds kinds);
    static bool IsObjectSimpleInHierarchyAndSelf(const Engine::Component& component, const Engine::Transform* root,
                                                 Kinds kinds);
    static bool IsObjectInSimpleHierarchy(const Engine::Component& component, const Engine::Transform* root,
                                          Kinds kinds);
    static bool IsComplecatedObjectRoot(const Engine::Component& component, const Engine::Transform* root, Kinds kinds);

    static void DescribeType(Engine::Reflect::Module& module);

private:
    struct GroupEntry {
        Engine::Ref<Engine::Renderer> renderer;
        int32_t subMeshIndex = 0;
    };
    struct Group {
        Engine::Ref<Engine::Material> material;
        std::vector<GroupEntry> entries;
    };

    static std::vector<const Engine::Reflect::Type*> KindsOf(Kinds simpleTypes);
    static std::vector<Group> GroupByMaterial(const std::vector<Engine::Ref<Engine::Renderer>>& renderers);
    static Engine::Ref<Engine::Mesh> Combine(const Group& group);
    static Engine::Generator<Engine::Ref<Engine::Collider>> WalkColliders(
        Engine::Ref<Engine::SceneNode> source, std::vector<const Engine::Reflect::Type*> kinds);
    static Engine::Generator<Engine::Ref<Engine::Transform>> WalkComplicated(
        Engine::Ref<Engine::SceneNode> source, std::vector<const Engine::Reflect::Type*> kinds);
};

}  // namespace Corvel::Brolt
