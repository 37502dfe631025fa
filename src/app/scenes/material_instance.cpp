/*
 * Gives a renderer its own copy of its shared material and puts the shared one back on teardown.
 * Awake runs ForceInit, which records the shared material as the source and builds the copy
 * through RecreateMaterial. UpdateRenderer then chooses which of the two the renderer shows, by
 * whether the copy is alive. Until ForceInit has created _data, the other operations do nothing.
 */
#include "app/scenes/material_instance.h"

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"
#include "engine/render/renderer.h"
#include "utility/scene/engine_object_utils.h"

namespace Corvel::Brolt {

// ---- MaterialInstanceData

MaterialInstanceData::MaterialInstanceData(Engine::Ref<Engine::Material> source, bool create)
    : source(std::move(source)) {
    if (create) Recreate();
}

void MaterialInstanceData::Recreate() {
    // Runs before the source check, so the old copy doesn't linger when the source has gone.
    Destroy();
    if (!source) {
        Engine::Log::Warning("No source material");
        return;
    }
    _instance = Engine::Ref<Engine::Material>(&Engine::Material::CreateCopy(*source));
}

void MaterialInstanceData::Destroy() {
    if (_instance) Utils::EngineObjectUtils::DestroySelf(_instance);
    // Destruction waits for the end of the frame, so the handle could still read as alive.
    // Clearing it makes hasMaterial false at once, which ResetMaterial needs when it calls
    // UpdateRenderer straight afterwards.
    _instance.reset();
}

// ---- MaterialInstance

Engine::Ref<Engine::Material> MaterialInstance::material() const {
    if (_data && _data->hasMaterial()) return _data->material();
    return sourceMaterial();
}

Engine::Ref<Engine::Material> MaterialInstance::sourceMaterial() const {
    return _data ? _data->source : Engine::Ref<Engine::Material>();
}

void MaterialInstance::ForceInit() {
    _renderer = GetComponent<Engine::Renderer>();
    Engine::Ref<Engine::Material> shared;
    if (Engine::Renderer* renderer = _renderer.get()) shared = renderer->sharedMaterial();
    // Created with false because RecreateMaterial makes the copy next; with true, a first copy
    // would be built just to be destroyed.
    _data = std::make_unique<MaterialInstanceData>(shared, false);
    RecreateMaterial();
}

void MaterialInstance::RecreateMaterial() {
    if (!_data) return;
    _data->Recreate();
    UpdateRenderer();
}

void MaterialInstance::UpdateRenderer() {
    Engine::Renderer* renderer = _renderer.get();
    if (renderer == nullptr || !_data) return;
    if (_data->hasMaterial()) {
        renderer->set_material(_data->material());
    } else {
        // None when there never was a source: the renderer is then left without one.
        renderer->set_sharedMaterial(_data->source);
    }
}

void MaterialInstance::ResetMaterial() {
    if (!_data) return;
    _data->Destroy();
    UpdateRenderer();
}

void MaterialInstance::DestroyMaterial() {
    if (_data) _data->Destroy();
}

void MaterialInstance::Awake() { ForceInit(); }

// The renderer may outlive this component, so it is given the shared material back and isn't left
// with a handle to a destroyed copy.
void MaterialInstance::OnDestroy() { ResetMaterial(); }

void MaterialInstance::DescribeType(Engine::Reflect::Module& module) {
    using M = MaterialInstance;
    Engine::ComponentClass<M>(module, "Corvel.Brolt.MaterialInstance")
        .Base<Engine::Behaviour>()
        .Property("material", &M::material)
        .Property("sourceMaterial", &M::sourceMaterial)
        .Method("ForceInit", &M::ForceInit)
        .Method("RecreateMaterial", &M::RecreateMaterial)
        .Method("ResetMaterial", &M::ResetMaterial)
        .Method("DestroyMaterial", &M::DestroyMaterial)
        .Method("UpdateRenderer", &M::UpdateRenderer);
}

}  // namespace Corvel::Brolt
