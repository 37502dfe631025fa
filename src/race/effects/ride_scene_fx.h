#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/lang/delegate.h"
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/resources/data_asset.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IRidePlayer;
class RideSceneInfo;

// The race scene's effects data (its item's "FX" sub-asset).
class RideFXData : public Engine::DataAsset {
public:
    // The spray templates and mud gain of a set of ground materials.
    struct MaterialData {
        std::vector<Engine::Ref<Engine::Material>> materials;
        Engine::Ref<Engine::SceneNode> frontWheelBrolt;
        Engine::Ref<Engine::SceneNode> rearWheelBrolt;
        float unitBroltValuePerSpeed = 0.0f;

        static void DescribeType(Engine::Reflect::Module& module);
    };

    std::vector<MaterialData> wheelsBroltData;
    // The racers' mud colour.
    Engine::Color unitBroltColor{0.5f, 0.5f, 0.5f, 1.0f};

    static void DescribeType(Engine::Reflect::Module& module);
};

// The race module of the scene's effects: it loads the effects data and puts a wheel effect
// on both wheels of every bike the race builds.
class RideSceneFX : public Engine::Behaviour {
public:
    using MaterialData = RideFXData::MaterialData;

    // The current scene's info when it is a race scene; none otherwise.
    static Engine::Ref<RideSceneInfo> GetSceneInfo();

    // Takes the effects data (the scene item's at creation): its entries in order, each
    // material mapped to the first entry listing it.
    void Load(const Engine::Ref<RideFXData>& data);
    // The entry of a ground material; none for none and for unlisted materials.
    const MaterialData* GetBroltData(const Engine::Material* material) const;

    // The entries in data order.
    const std::vector<MaterialData>& materialsData() const { return wheelMaterials; }
    // The listed ground materials, each once, in listing order.
    std::vector<Engine::Ref<Engine::Material>> groundMaterials() const;
    const Engine::Ref<RideFXData>& fxData() const { return fxData_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    void OnPlayerBikeCreated(const std::shared_ptr<IRidePlayer>& player);

    std::vector<MaterialData> wheelMaterials;
    // Ground material → index into wheelMaterials; a few entries, searched in order.
    std::vector<std::pair<Engine::Ref<Engine::Material>, size_t>> broltDataByMaterials;
    Engine::Ref<RideFXData> fxData_;
    Engine::Action<const std::shared_ptr<IRidePlayer>&> onBikeCreated_;
};

}  // namespace Corvel::Brolt
