#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IBikeWheel;
class RideSceneFX;
class WheelBrolt;

// A racer wheel's spray selector: one spray set per ground entry of the race's effects,
// under a child node "Brolt"; each frame it enables the set of the ground material the
// wheel last touched. The track's spray zones can force a material instead.
class BikeWheelFX : public Engine::Behaviour {
public:
    Engine::Ref<RideSceneFX> module;
    Engine::Ref<IBikeWheel> wheel;
    Engine::Ref<Engine::Rigidbody> wheelRigidbody;
    Engine::Ref<Engine::Transform> broltRoot;
    std::optional<Engine::Collision> lastCollision;
    // Ground material → spray set; a few entries, searched in order.
    std::vector<std::pair<Engine::Ref<Engine::Material>, Engine::Ref<WheelBrolt>>> broltByMaterial;
    std::vector<Engine::Ref<WheelBrolt>> broltList;
    Engine::Ref<WheelBrolt> activeBrolt;
    bool autoCheckBrolt = true;
    Engine::Ref<Engine::SceneNode> lastCollisionGO;
    Engine::Ref<Engine::Renderer> lastCollisionRenderer;

    // The ground material in use.
    const Engine::Ref<Engine::Material>& contactMaterial() const { return contactMaterial_; }

    void InitBrolt();
    void UpdateBrolt();
    Engine::Ref<Engine::Material> GetCollisionMaterial();
    WheelBrolt* GetCollisionBrolt(const Engine::Material* material) const;
    void SetActiveBrolt(WheelBrolt* set);
    // Forces the spray of `material` (none forces no spray) and stops detection.
    void SetActiveBrolt(const Engine::Ref<Engine::Material>& material);
    // Returns to detection from the contacts' material.
    void ResetActiveBrolt();
    void ClearBroltList();
    void Die();

    void Awake() override;
    void Update() override;
    void OnCollisionStay(const Engine::Collision& collision) override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    // The race and its effects module; false (with the warning) without them.
    bool FindModule();

    Engine::Ref<Engine::Material> contactMaterial_;
};

}  // namespace Corvel::Brolt
