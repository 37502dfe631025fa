/*
 * Prepares a track model when it starts: shows the optimized branch of its node and hides the
 * other children, then puts lightmaps on the renderers, then marks simple collider nodes as
 * static. Lightmap textures are loaded by a path made from the node's name and an index, with the
 * active scene's name in front when no sceneInfo is set. Activation and loading may end this
 * component, so the steps hold a handle to it and stop once it is gone.
 */
#include "app/scenes/track_model_data.h"

#include "app/scenes/lightmap_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/reflect/registry.h"
#include "engine/render/mesh_filter.h"
#include "engine/resources/resource_path.h"
#include "engine/resources/resources.h"
#include "utility/scene/scene_node_utils.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

Engine::Transform* TrackModelData::GetOptimizedRoot() const {
    const Engine::Transform& self = transform();
    // Names are the outer loop, so a child with the current name wins over one with the old name,
    // whatever their order. Only direct children are searched, and null means that neither name is
    // there.
    for (const char* name : {OptimizedRootName, OptimizedRootOldName}) {
        for (int32_t i = 0; i < self.childCount(); ++i) {
            Engine::Transform& child = self.GetChild(i);
            if (child.name() == name) return &child;
        }
    }
    return nullptr;
}

Engine::Generator<Engine::Ref<Engine::Transform>> TrackModelData::WalkNotOptimizedRoots(
    Engine::Ref<TrackModelData> self) {
    // The consumer may change the children between steps: re-read the list each step and
    // stop once this component is gone.
    for (int32_t i = 0; self && i < self->transform().childCount(); ++i) {
        Engine::Transform& child = self->transform().GetChild(i);
        // Looked up again each step, as the children may have changed. Without an optimized root
        // nothing is left out, and Start then hides all the children.
        if (&child == self->GetOptimizedRoot()) continue;
        co_yield Engine::Ref<Engine::Transform>(&child);
    }
}

Engine::Enumerable<Engine::Ref<Engine::Transform>> TrackModelData::GetNotOptimizedRoots() const {
    // The generator is static and takes a handle because the sequence may be consumed after this
    // component has gone; it then yields nothing.
    return Engine::Enumerable<Engine::Ref<Engine::Transform>>::FromGenerator(
        &WalkNotOptimizedRoots, Engine::Ref<TrackModelData>(const_cast<TrackModelData*>(this)));
}

void TrackModelData::Start() {
    const Engine::Ref<TrackModelData> self(this);
    // Deactivating runs game code, which may move children: take the list first.
    const std::vector<Engine::Ref<Engine::Transform>> others = GetNotOptimizedRoots().ToVector();
    // Found before the first deactivation: afterwards this component may be gone, and
    // GetOptimizedRoot could no longer be called on it.
    const Engine::Ref<Engine::Transform> optimizedRoot(GetOptimizedRoot());
    for (const Engine::Ref<Engine::Transform>& child : others) {
        if (child) Utils::SceneNodeUtils::ChangeActive(child->sceneNode(), false);
    }
    if (optimizedRoot) Utils::SceneNodeUtils::ChangeActive(optimizedRoot->sceneNode(), true);
    if (!self) return;
    InitizlieLightmaps();
    if (!self) return;
    UpdateStatic();
}

void TrackModelData::InitizlieLightmaps() {
    const Engine::Ref<TrackModelData> self(this);
    {
        const Engine::Ref<Engine::Texture2D> lightmap = LoadLightmap(modelLightmap.lightmapIndex);
        if (!self) return;
        // The renderer is tested after the load, which could have destroyed it. A refused path
        // makes the texture none, and it is passed on like that.
        if (model.renderer) LightmapUtils::AddLightmap(model.renderer, lightmap, modelLightmap.lightmapOffsetScale);
    }
    std::vector<Engine::Ref<Engine::MeshFilter>> filters;
    for (Engine::MeshFilter* filter : sceneNode().GetComponentsInChildren<Engine::MeshFilter>()) {
        filters.emplace_back(filter);
    }
    // The loop below loads textures, and the code above allows for a load that ends this
    // component. Local copies keep `entry` and `data`, which point into these lists, valid across
    // each load.
    const std::vector<OptimizedModelData> models = optimizedModels;
    const std::vector<OptimizedModelLightmapData> lightmaps = optimizedModelsLightmaps;
    for (const OptimizedModelData& entry : models) {
        Engine::Ref<Engine::MeshRenderer> renderer;
        for (const Engine::Ref<Engine::MeshFilter>& filter : filters) {
            // The first filter with the same mesh object wins, so two entries with one mesh reach
            // the same renderer. An entry without a mesh can match a filter without one, which is
            // why entry.mesh is tested again further down.
            if (filter && filter->sharedMesh().get() == entry.mesh.get()) {
                renderer = Engine::Ref<Engine::MeshRenderer>(filter->GetComponent<Engine::MeshRenderer>());
                break;
            }
        }
        const OptimizedModelLightmapData* data = nullptr;
        for (const OptimizedModelLightmapData& candidate : lightmaps) {
            // Lightmap data is joined to models by material, not by position in the list. If two
            // models use one material and its entry has index 3, both get the texture of index 3
            // with the same offset and scale.
            if (candidate.material.get() == entry.material.get()) {
                data = &candidate;
                break;
            }
        }
        // An entry that lacks its mesh, renderer or lightmap data is passed over, and the others
        // still get theirs.
        if (!entry.mesh || !renderer || data == nullptr) continue;
        const Engine::Ref<Engine::Texture2D> lightmap = LoadLightmap(data->lightmapIndex);
        if (!self) return;
        if (renderer) LightmapUtils::AddLightmap(renderer, lightmap, data->lightmapOffsetScale);
    }
}

void TrackModelData::UpdateStatic() {
    Engine::Transform* root = GetOptimizedRoot();
    if (root == nullptr) return;
    for (int32_t i = 0; i < root->childCount(); ++i) {
        const Engine::SceneNode& child = root->GetChild(i).sceneNode();
        // Just direct children with exactly two components, the second a collider, are marked. A
        // child with a third component, such as a script, keeps its setting.
        if (child.componentCount() != 2) continue;
        if (dynamic_cast<const Engine::Collider*>(&child.GetComponentAtIndex(1)) != nullptr) {
            Engine::StaticNodes::Set(child, true);
        }
    }
}

std::string TrackModelData::GetLightmapKey(int32_t index) const {
    const std::string tail = "@Lightmap_" + std::to_string(index);
    // For node "Loop" and index 3 the key is "Lightmaps/Loop@Lightmap_3" with a sceneInfo, and
    // "Lightmaps/Park@Loop@Lightmap_3" without one while the active scene is "Park".
    if (sceneInfo) return "Lightmaps/" + sceneNode().name() + tail;
    return "Lightmaps/" + Engine::SceneManager::GetActiveScene().name() + "@" + sceneNode().name() + tail;
}

Engine::Ref<Engine::Texture2D> TrackModelData::LoadLightmap(int32_t index) const {
    const std::string path = GetLightmapKey(index);
    // Inside the path a name could climb out of the folder or start a new absolute
    // path that the whole path no longer shows: each name is checked on its own.
    std::vector<std::string> names{sceneNode().name()};
    // Follows the same condition as GetLightmapKey, so the scene name is checked exactly when it
    // is part of the path. A change to the key's parts has to be made here too.
    if (!sceneInfo) names.push_back(Engine::SceneManager::GetActiveScene().name());
    for (const std::string& name : names) {
        if (name.empty()) continue;
        // Refusal returns the reason as text, and an empty text means the name is accepted. One
        // refused name is enough to give up the load.
        if (const std::string refusal = Engine::ResourcePath::Refusal(name); !refusal.empty()) {
            Engine::Log::Error("Resource path refused: \"" + path + "\": " + refusal,
                               Engine::Ref<Engine::Object>(const_cast<TrackModelData*>(this)));
            return {};
        }
    }
    return Engine::Resources::Load<Engine::Texture2D>(path);
}

void TrackModelData::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<TrackModelData>(module, "Corvel.Brolt.TrackModelData")
        .Base<Engine::Behaviour>()
        .Field("sceneInfo", &TrackModelData::sceneInfo)
        .Field("model", &TrackModelData::model)
        .Field("modelLightmap", &TrackModelData::modelLightmap)
        .Field("optimizedModels", &TrackModelData::optimizedModels)
        .Field("optimizedModelsLightmaps", &TrackModelData::optimizedModelsLightmaps)
        .Field("complicatedModels", &TrackModelData::complicatedModels)
        .Field("colliders", &TrackModelData::colliders)
        .Method("InitizlieLightmaps", &TrackModelData::InitizlieLightmaps)
        .Method("UpdateStatic", &TrackModelData::UpdateStatic)
        .Method("GetLightmapKey", &TrackModelData::GetLightmapKey);
    // The fields above hold these nested structs, singly or in lists, so each is described as
    // well, under the outer type's name and its own joined by a plus sign.
    module.Struct<ModelData>("Corvel.Brolt.TrackModelData+ModelData")
        .Field("renderer", &ModelData::renderer)
        .Field("mesh", &ModelData::mesh)
        .Field("scaleInLightmap", &ModelData::scaleInLightmap);
    module.Struct<ModelLightmapData>("Corvel.Brolt.TrackModelData+ModelLightmapData")
        .Field("lightmapIndex", &ModelLightmapData::lightmapIndex)
        .Field("lightmapOffsetScale", &ModelLightmapData::lightmapOffsetScale);
    module.Struct<OptimizedModelData>("Corvel.Brolt.TrackModelData+OptimizedModelData")
        .Field("mesh", &OptimizedModelData::mesh)
        .Field("material", &OptimizedModelData::material)
        .Field("scaleInLightmap", &OptimizedModelData::scaleInLightmap);
    module.Struct<OptimizedModelLightmapData>("Corvel.Brolt.TrackModelData+OptimizedModelLightmapData")
        .Field("lightmapIndex", &OptimizedModelLightmapData::lightmapIndex)
        .Field("lightmapOffsetScale", &OptimizedModelLightmapData::lightmapOffsetScale)
        .Field("material", &OptimizedModelLightmapData::material);
    module.Struct<ComlicatedModelData>("Corvel.Brolt.TrackModelData+ComlicatedModelData")
        .Field("sceneNode", &ComlicatedModelData::sceneNode);
    module.Struct<ColliderData>("Corvel.Brolt.TrackModelData+ColliderData").Field("collider", &ColliderData::collider);
}

}  // namespace Corvel::Brolt
