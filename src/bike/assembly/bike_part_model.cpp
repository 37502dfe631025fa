/*
 * Holds the authored placement and materials of one part model node and answers queries about
 * them. InitLocalTransform applies the placement to the node, while GetMaterialPath picks a path
 * that LoadMaterial then loads. The renderer lookup works both before and after Awake, so
 * templates that never woke can be queried too.
 */
#include "bike/assembly/bike_part_model.h"

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"

namespace Corvel::Brolt {

Engine::Transform& BikePartModel::modelTransform() const { return transform(); }

Engine::Ref<Engine::Renderer> BikePartModel::modelRenderer() const {
    // The flag, not the handle, tells whether Awake has run, so a node that woke without a
    // renderer returns an empty handle and is not searched again.
    if (_cached) return _renderer;
    return Engine::Ref<Engine::Renderer>(GetComponent<Engine::Renderer>());
}

void BikePartModel::Awake() {
    _renderer = Engine::Ref<Engine::Renderer>(GetComponent<Engine::Renderer>());
    _cached = true;
}

void BikePartModel::InitLocalTransform() {
    Engine::Transform& own = transform();
    own.set_localPosition(position);
    own.set_localEulerAngles(angles);
    own.set_localScale(scale);
}

std::string BikePartModel::GetMaterialPath(int32_t lod) const {
    if (materials.empty()) return {};
    // The sign is tested before the cast, which would turn a negative lod into a huge index. With
    // two entries, lod 1 gives the second, and both lod 5 and lod -1 fall through to the last.
    if (lod >= 0 && static_cast<size_t>(lod) < materials.size()) return materials[static_cast<size_t>(lod)];
    return materials.back();
}

Engine::Ref<Engine::Material> BikePartModel::LoadMaterial(int32_t lod) const {
    const std::string materialPath = GetMaterialPath(lod);
    if (materialPath.empty()) return {};
    return Engine::Resources::Load<Engine::Material>(materialPath);
}

void BikePartModel::DescribeType(Engine::Reflect::Module& module) {
    using M = BikePartModel;
    Engine::ComponentClass<M>(module, "Corvel.Brolt.BikePartModel")
        .Base<Engine::Behaviour>()
        .Field("bikePartInfo", &M::bikePartInfo)
        .Field("path", &M::path)
        .Field("position", &M::position)
        .Field("angles", &M::angles)
        .Field("scale", &M::scale)
        .Field("useStyle", &M::useStyle)
        .Field("useColorStyle", &M::useColorStyle)
        .Field("materials", &M::materials)
        .Property("hasRenderer", &M::hasRenderer)
        .Method("InitLocalTransform", &M::InitLocalTransform)
        .Method("GetMaterialPath", &M::GetMaterialPath)
        .Method("LoadMaterial", &M::LoadMaterial);
}

}  // namespace Corvel::Brolt
