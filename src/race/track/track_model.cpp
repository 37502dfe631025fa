/*
 * Answers where a piece begins and ends and how long it is, from two points marked in the model's
 * local space. TrackModel holds the points and puts them through its transform on request, while
 * TrackItemModel passes the same questions on to the model it refers to.
 */
#include "race/track/track_model.h"

#include <cmath>

#include "engine/core/component_factory.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

// Worked out on each call, so the result follows the piece when it is moved.
Engine::Vector3 TrackModel::start() const { return transform().TransformPoint(startPoint); }

Engine::Vector3 TrackModel::end() const { return transform().TransformPoint(endPoint); }

// Measured along local z only, without the transform's scale: z from 2 to 12 gives 10, and so does
// 12 to 2.
float TrackModel::length() const { return std::abs(endPoint.z - startPoint.z); }

Engine::Vector3 TrackItemModel::deltaStart() const {
    const TrackModel* piece = model.get();
    return piece != nullptr ? piece->deltaStart() : Engine::Vector3();
}

Engine::Vector3 TrackItemModel::deltaEnd() const {
    const TrackModel* piece = model.get();
    return piece != nullptr ? piece->deltaEnd() : Engine::Vector3();
}

float TrackItemModel::length() const {
    const TrackModel* piece = model.get();
    // A missing model counts as length 0, not as an error.
    return piece != nullptr ? piece->length() : 0.0f;
}

void TrackModel::DescribeType(Engine::Reflect::Module& module) {
    auto type = Engine::ComponentClass<TrackModel>(module, "Corvel.Brolt.TrackModel");
    // The nested enumeration is registered inside its enclosing type, before the field using it.
    module.Enum<Pivot>("Corvel.Brolt.TrackModel+Pivot")
        .Value("Default", Pivot::Default)
        .Value("Left", Pivot::Left)
        .Value("Center", Pivot::Center)
        .Value("Right", Pivot::Right)
        .Value("Zero", Pivot::Zero);
    type.Base<Engine::Behaviour>()
        .Field("model", &TrackModel::model)
        .Field("xPivot", &TrackModel::xPivot_)
        .Field("startPoint", &TrackModel::startPoint)
        .Field("endPoint", &TrackModel::endPoint);
}

void TrackItemModel::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<TrackItemModel>(module, "Corvel.Brolt.TrackItemModel")
        .Base<TrackItemBase>()
        .Field("model", &TrackItemModel::model);
}

}  // namespace Corvel::Brolt
