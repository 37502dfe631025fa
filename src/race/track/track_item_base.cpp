/*
 * Supplies the names and the length of track pieces; the builder gives a clone's node the name
 * returned here.
 */
#include "race/track/track_item_base.h"

#include <cmath>

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

std::string TrackItemBase::itemName() const { return sceneNode().name(); }

// Uses the local points and z alone, so height does not count: from (0, 0, 0) to (0, 5, -20) is
// 20.
float TrackItemCustom::length() const { return std::abs(deltaEnd().z - deltaStart().z); }

std::string TrackItemCustom::itemName() const {
    // The qualified call bypasses virtual dispatch; a plain itemName() would call itself without
    // end.
    return customItemName.empty() ? TrackItemBase::itemName() : customItemName;
}

void TrackItemBase::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<TrackItemBase>(module, "Corvel.Brolt.TrackItemBase").Base<Engine::Behaviour>();
}

void TrackItemCustom::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<TrackItemCustom>(module, "Corvel.Brolt.TrackItemCustom")
        .Base<TrackItemBase>()
        .Field("startPoint", &TrackItemCustom::startPoint)
        .Field("endPoint", &TrackItemCustom::endPoint)
        .Field("customItemName", &TrackItemCustom::customItemName);
}

}  // namespace Corvel::Brolt
