#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/lang/enumerable.h"
#include "engine/math/vector4.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "race/track/ride_scene_info.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

// A track model that switches, on its first frame, from its authoring hierarchy to its
// prepared optimised one (one combined mesh per material) and lights both from lightmap
// resources "Lightmaps/[<scene>@]<node>@Lightmap_<index>".
class TrackModelData : public Engine::Behaviour {
public:
    struct ModelData {
        Engine::Ref<Engine::Renderer> renderer;
        Engine::Ref<Engine::Mesh> mesh;
        float scaleInLightmap = 0.0f;
    };
    struct ModelLightmapData {
        int32_t lightmapIndex = -1;
        Engine::Vector4 lightmapOffsetScale{1.0f, 1.0f, 0.0f, 0.0f};
    };
    struct OptimizedModelData {
        Engine::Ref<Engine::Mesh> mesh;
        Engine::Ref<Engine::Material> material;
        float scaleInLightmap = 0.0f;
    };
    // The fields of ModelLightmapData, then the material (records copy by value and so
    // carry no base).
    struct OptimizedModelLightmapData {
        int32_t lightmapIndex = -1;
        Engine::Vector4 lightmapOffsetScale{1.0f, 1.0f, 0.0f, 0.0f};
        Engine::Ref<Engine::Material> material;
    };
    struct ComlicatedModelData {
        Engine::Ref<Engine::SceneNode> sceneNode;
    };
    struct ColliderData {
        Engine::Ref<Engine::Collider> collider;
    };

    static constexpr const char* OptimizedRootName = "OptimizedModelRoot";
    static constexpr const char* OptimizedRootOldName = "OptimizedModel";

    Engine::Ref<RideSceneInfo> sceneInfo;
    ModelData model;
    ModelLightmapData modelLightmap;
    std::vector<OptimizedModelData> optimizedModels;
    std::vector<OptimizedModelLightmapData> optimizedModelsLightmaps;
    // Filled when the model is prepared; not read at run time.
    std::vector<ComlicatedModelData> complicatedModels;
    std::vector<ColliderData> colliders;

    // The child "OptimizedModelRoot", else the child "OptimizedModel"; null when neither.
    Engine::Transform* GetOptimizedRoot() const;
    // The direct children other than the optimised root, one at a time.
    Engine::Enumerable<Engine::Ref<Engine::Transform>> GetNotOptimizedRoots() const;
    void InitizlieLightmaps();
    // Marks static the optimised root's children that carry a collider and nothing else.
    void UpdateStatic();
    std::string GetLightmapKey(int32_t index) const;
    // None when the resource is missing; none and an error naming the path when the
    // node's or the scene's name is a path of its own ("..", absolute forms).
    Engine::Ref<Engine::Texture2D> LoadLightmap(int32_t index) const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;

private:
    static Engine::Generator<Engine::Ref<Engine::Transform>> WalkNotOptimizedRoots(Engine::Ref<TrackModelData> self);
};

}  // namespace Corvel::Brolt
