/*
 * Derives a piece's end point and length from the last key of its height curve, and hands the
 * curve to GameAnimationUtils for its spline.
 */
#include "race/track/track_item_generated.h"

#include "engine/core/component_factory.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

// Relies on the last key being the farthest one. A last key of time 50 and value -3 gives (0, -3,
// 50).
Engine::Vector3 TrackItemGenerated::deltaEnd() const {
    if (relief.keys().empty()) return {};
    const Engine::Keyframe& last = relief.keys().back();
    return {0.0f, last.value, last.time};
}

// Distance along z, not along the slope: a climb or drop adds nothing. The empty test is needed
// because back() on an empty list is undefined.
float TrackItemGenerated::length() const { return relief.keys().empty() ? 0.0f : relief.keys().back().time; }

Engine::Enumerable<SplinePoint> TrackItemGenerated::GetSpline(float maxAngle, float maxDist) const {
    return GameAnimationUtils::GetSpline(relief, maxAngle, maxDist);
}

void TrackItemSettings::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<TrackItemSettings>(module, "Corvel.Brolt.TrackItemSettings")
        .Base<Engine::DataAsset>()
        .Field("material", &TrackItemSettings::material)
        .Field("flags", &TrackItemSettings::flags)
        .Field("grass", &TrackItemSettings::grass);
}

void TrackItemGenerated::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<TrackItemGenerated>(module, "Corvel.Brolt.TrackItemGenerated")
        .Base<TrackItemBase>()
        .Field("relief", &TrackItemGenerated::relief)
        .Field("settings", &TrackItemGenerated::settings);
}

}  // namespace Corvel::Brolt
