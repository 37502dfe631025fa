/*
 * Builds a wheel's spray sets by cloning one model per material entry of the scene's effects
 * module, then switches between them by ground material. Awake fills the wheel, the rigidbody and
 * the root before it calls InitBrolt, which reads all three. From then on OnCollisionStay stores
 * the contact, and Update turns it into a material, the material into a set, and enables that set.
 * SetActiveBrolt with a material suspends this detection until ResetActiveBrolt turns it back on.
 */
#include "race/bike_wheel_fx.h"

#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "bike/effects/wheel_brolt.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/reflect/module.h"
#include "race/effects/ride_scene_fx.h"
#include "race/ride.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Brolt {

// Runs in Awake and again in each InitBrolt, so a rebuild works with the module the scene holds at
// that moment.
bool BikeWheelFX::FindModule() {
    Ride* ride = Ride::instance();
    if (ride == nullptr) {
        Engine::Log::Warning("No ride", Engine::Ref<Engine::Object>(this));
        return false;
    }
    module = Engine::Ref<RideSceneFX>(ride->sceneNode().GetComponentInChildren<RideSceneFX>(true));
    if (!module) {
        Engine::Log::Warning("No FX module", Engine::Ref<Engine::Object>(this));
        return false;
    }
    return true;
}

void BikeWheelFX::Awake() {
    if (!FindModule()) {
        set_enabled(false);
        return;
    }
    wheel = Engine::Ref<IBikeWheel>(GetComponent<IBikeWheel>());
    wheelRigidbody = Engine::Ref<Engine::Rigidbody>(GetComponent<Engine::Rigidbody>());
    Engine::SceneNode& root = Engine::SceneNode::Create("Brolt");
    Utils::TransformUtils::ResetPRS(root.transform(), &transform());
    broltRoot = Engine::Ref<Engine::Transform>(&root.transform());
    InitBrolt();
}

void BikeWheelFX::InitBrolt() {
    // The old sets go before the module lookup, so a failed rebuild leaves the wheel without
    // sprays rather than with outdated ones.
    ClearBroltList();
    if (!FindModule()) return;
    const IBikeDynamic* dynamic = sceneNode().GetComponentInParent<IBikeDynamic>(true);
    // A wheel counts as rear unless it is proved to be the front one, so without a bike dynamic in
    // the parents the rear models are used.
    const bool front = dynamic != nullptr && wheel.get() != nullptr && dynamic->frontWheel() == wheel.get();
    Engine::Ref<BikeWheelFX> self(this);
    // A copy: cloning wakes the spray sets, which may change the module's data.
    const std::vector<RideFXData::MaterialData> entries = module->materialsData();
    for (const RideFXData::MaterialData& entry : entries) {
        const Engine::SceneNode* model = (front ? entry.frontWheelBrolt : entry.rearWheelBrolt).get();
        if (model == nullptr) continue;
        Engine::SceneNode& clone = Engine::Object::Instantiate(*model);
        // Cloning and SetWheel run other components' code, which may destroy this one; self is
        // tested after each before a member is touched again.
        if (!self) return;
        WheelBrolt* set = clone.GetComponent<WheelBrolt>();
        if (set == nullptr) {
            Engine::Object::Destroy(Engine::Ref<Engine::Object>(&clone));
            continue;
        }
        if (Engine::Transform* root = broltRoot.get()) Utils::TransformUtils::ResetPRS(clone.transform(), root);
        set->SetWheel(wheel.get(), wheelRigidbody.get());
        if (!self) return;
        broltList.emplace_back(set);
        for (const Engine::Ref<Engine::Material>& material : entry.materials) {
            // The first entry that lists a material wins. If entries 0 and 2 share one, the lookup
            // keeps the set of entry 0, while the set of entry 2 still sits in broltList and is
            // cleaned up with the rest.
            if (material && GetCollisionBrolt(material.get()) == nullptr) broltByMaterial.emplace_back(material, set);
        }
    }
}

void BikeWheelFX::Update() {
    // The sprays keep their direction while the wheel turns.
    if (Engine::Transform* root = broltRoot.get()) root->set_eulerAngles({-10.0f, 180.0f, 0.0f});
    if (autoCheckBrolt) UpdateBrolt();
}

void BikeWheelFX::UpdateBrolt() {
    contactMaterial_ = GetCollisionMaterial();
    SetActiveBrolt(GetCollisionBrolt(contactMaterial_.get()));
}

void BikeWheelFX::OnCollisionStay(const Engine::Collision& collision) {
    lastCollision = collision;
    if (WheelBrolt* set = activeBrolt.get()) set->SetLastCollision(collision);
}

// The renderer is searched for in the parents just when the touched node changes, since this runs
// every frame during detection. A node that is gone empties the cache and yields no material,
// which ends in no spray.
Engine::Ref<Engine::Material> BikeWheelFX::GetCollisionMaterial() {
    Engine::SceneNode* node = lastCollision ? lastCollision->sceneNode().get() : nullptr;
    if (node == nullptr) {
        lastCollisionGO = {};
        lastCollisionRenderer = {};
        return {};
    }
    if (lastCollisionGO.get() != node) {
        lastCollisionGO = Engine::Ref<Engine::SceneNode>(node);
        lastCollisionRenderer = Engine::Ref<Engine::Renderer>(node->GetComponentInParent<Engine::Renderer>(true));
    }
    const Engine::Renderer* renderer = lastCollisionRenderer.get();
    return renderer != nullptr ? renderer->sharedMaterial() : Engine::Ref<Engine::Material>();
}

WheelBrolt* BikeWheelFX::GetCollisionBrolt(const Engine::Material* material) const {
    if (material == nullptr) return nullptr;
    for (const auto& [listed, set] : broltByMaterial) {
        if (listed.get() == material) return set.get();
    }
    return nullptr;
}

// Null switches the current spray off and enables nothing. Asking for the set already active
// returns early, so it is not restarted each frame.
void BikeWheelFX::SetActiveBrolt(WheelBrolt* set) {
    if (activeBrolt.get() == set) return;
    if (WheelBrolt* previous = activeBrolt.get()) previous->ChangeEnable(false);
    if (set != nullptr) {
        set->ChangeEnable(true);
        // Hands over the stored contact at once, so the new set need not wait for the next
        // OnCollisionStay.
        set->_lastCollision = lastCollision;
    }
    activeBrolt = Engine::Ref<WheelBrolt>(set);
}

// A material that no entry lists also gives no spray, yet contactMaterial() still reports it.
void BikeWheelFX::SetActiveBrolt(const Engine::Ref<Engine::Material>& material) {
    contactMaterial_ = material;
    SetActiveBrolt(GetCollisionBrolt(material.get()));
    autoCheckBrolt = false;
}

void BikeWheelFX::ResetActiveBrolt() {
    autoCheckBrolt = true;
    // Detects right away instead of leaving the forced spray on until the next Update.
    UpdateBrolt();
}

void BikeWheelFX::ClearBroltList() {
    for (const Engine::Ref<WheelBrolt>& set : broltList) {
        if (WheelBrolt* live = set.get()) {
            // Hidden first, so the spray's disappearance does not depend on when the destruction
            // takes effect.
            live->sceneNode().SetActive(false);
            Engine::Object::Destroy(Engine::Ref<Engine::Object>(&live->sceneNode()));
        }
    }
    broltList.clear();
    broltByMaterial.clear();
    activeBrolt = {};
}

void BikeWheelFX::Die() { Engine::Object::Destroy(Engine::Ref<Engine::Object>(this)); }

void BikeWheelFX::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<BikeWheelFX>(module, "Corvel.Brolt.BikeWheelFX")
        .Base<Engine::Behaviour>()
        .Field("autoCheckBrolt", &BikeWheelFX::autoCheckBrolt)
        .Method("InitBrolt", &BikeWheelFX::InitBrolt)
        .Method("ResetActiveBrolt", &BikeWheelFX::ResetActiveBrolt)
        .Method("ClearBroltList", &BikeWheelFX::ClearBroltList)
        .Method("Die", &BikeWheelFX::Die);
}

}  // namespace Corvel::Brolt
