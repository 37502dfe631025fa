#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/scenes/material_instance.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class Rider;

// The mud overlay of a rider: an instanced copy of the suit's "Brolt" material added as a
// second material to the rider's meshes while switched on. The copy is made at each
// reconstruction of the rider and destroyed with this component.
class RiderBrolt : public Engine::Behaviour {
public:
    bool broltEnabledDefault = false;

    // The explicit setting, else broltEnabledDefault.
    bool broltEnabled() const { return _broltEnabled.value_or(broltEnabledDefault); }
    void set_broltEnabled(bool value);
    // The mud copy (the race tints it); none before the first reconstruction.
    Engine::Ref<Engine::Material> material() const;
    const std::vector<Engine::Ref<Engine::SkinnedMeshRenderer>>& broltModels() const { return _broltModels; }

    // Adds the mud copy to meshes with one material when on, removes it from meshes with two
    // when off; other meshes stay as they are.
    void UpdateBroltEnbaled();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnReconstructed();

    std::optional<bool> _broltEnabled;
    Engine::Ref<Rider> _rider;
    std::unique_ptr<MaterialInstanceData> _materialData;
    std::vector<Engine::Ref<Engine::SkinnedMeshRenderer>> _broltModels;
};

}  // namespace Corvel::Brolt
