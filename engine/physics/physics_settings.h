#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace Engine {

class PhysicMaterial;

// The physics world's settings: an asset read from data/ when present (see
// docs/data_format.md), else these defaults. Tests set them in code through Physics.
class PhysicsSettings : public Object {
public:
    PhysicsSettings();

    Vector3 gravity{0.0f, -9.81f, 0.0f};
    // Bit b of entry a set: layers a and b do not collide. 32 entries (missing ones read 0).
    std::vector<int32_t> ignoredLayerCollisions;
    // Null: friction 0.6, bounciness 0, Average.
    Ref<PhysicMaterial> defaultMaterial;
    int32_t solverIterations = 6;
    // Metres; read by the contact reports.
    float contactOffset = 0.01f;
    // Relative speed (m/s) below which contacts do not bounce.
    float bounceThreshold = 2.0f;
    // Linear speed cap (m/s), so that no finite force can overflow a position.
    float maxLinearSpeed = 10000.0f;
    // Half size of the world's box (m); bodies outside it are not collided.
    float worldExtent = 100000.0f;
    bool queriesHitTriggers = true;

    // The resource path the world reads its settings from, under the data root.
    static constexpr const char* kResourcePath = "PhysicsSettings";

    // Every setting (the object's name and identity stay).
    void CopyFrom(const PhysicsSettings& other);
    bool IgnoresLayers(int32_t a, int32_t b) const;
    void SetIgnoreLayers(int32_t a, int32_t b, bool ignore);

    static void DescribeType(Reflect::Module& module);
};

}  // namespace Engine
