#pragma once

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

namespace Engine {
class Renderer;
}  // namespace Engine

namespace Corvel::Brolt {

// Owns one copy of a source material. The copy is held by handle, so a copy destroyed
// elsewhere reads as none here rather than dangling. Whoever makes one calls Destroy
// when done with it.
class MaterialInstanceData {
public:
    MaterialInstanceData(Engine::Ref<Engine::Material> source, bool create);
    explicit MaterialInstanceData(Engine::Ref<Engine::Material> source)
        : MaterialInstanceData(std::move(source), true) {}

    Engine::Ref<Engine::Material> source;

    // Destroys the current copy and makes a new one from `source` (warning "No source
    // material" and no copy without a source).
    void Recreate();
    // Destroys the copy at the end of the frame, if it is alive, and forgets it.
    void Destroy();
    const Engine::Ref<Engine::Material>& material() const { return _instance; }
    bool hasMaterial() const { return _instance.IsAlive(); }

private:
    Engine::Ref<Engine::Material> _instance;
};

// Gives the renderer on its node its own copy of the renderer's shared material, made
// when the component is created and handed back when it is destroyed. Without a live
// copy the renderer falls back to the shared material it had.
class MaterialInstance : public Engine::Behaviour {
public:
    // The copy while it is alive, else the shared source material.
    Engine::Ref<Engine::Material> material() const;
    Engine::Ref<Engine::Material> sourceMaterial() const;

    void ForceInit();
    void RecreateMaterial();
    // Destroys the copy and gives the renderer back its shared material.
    void ResetMaterial();
    // Destroys the copy only; the renderer's handle to it then reads as none.
    void DestroyMaterial();
    void UpdateRenderer();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::unique_ptr<MaterialInstanceData> _data;
    Engine::Ref<Engine::Renderer> _renderer;
};

}  // namespace Corvel::Brolt
