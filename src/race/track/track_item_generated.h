#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/lang/enumerable.h"
#include "engine/math/animation_curve.h"
#include "engine/render/material.h"
#include "engine/resources/data_asset.h"
#include "race/track/game_animation_utils.h"
#include "race/track/track_item_base.h"

namespace Engine {
class Transform;
}

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Authoring settings of generated pieces; nothing reads them while racing.
class TrackItemSettings : public Engine::DataAsset {
public:
    Engine::Ref<Engine::Material> material;
    std::vector<Engine::Ref<Engine::Transform>> flags;
    std::vector<Engine::Ref<Engine::Transform>> grass;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A piece made from a height profile: curve time is the distance along local z, the value
// the height along local y. It starts at its origin and ends at the last key.
class TrackItemGenerated : public TrackItemBase {
public:
    Engine::AnimationCurve relief;
    Engine::Ref<TrackItemSettings> settings;

    Engine::Vector3 deltaStart() const override { return {}; }
    // (0, last value, last time); zero for a profile without keys.
    Engine::Vector3 deltaEnd() const override;
    // The last key's time; 0 without keys.
    float length() const override;

    Engine::Enumerable<SplinePoint> GetSpline(float maxAngle, float maxDist) const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
