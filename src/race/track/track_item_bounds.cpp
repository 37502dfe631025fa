/*
 * Works out a piece's world-space box by growing a point at its start over margins around both
 * ends. The result is stored, not tied to the transform, so a piece that moves afterwards needs
 * CreateBounds or ResetBounds again.
 */
#include "race/track/track_item_bounds.h"

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "race/track/i_track_item.h"
#include "race/track/track_item_utils.h"
#include "utility/scene/scene_node_utils.h"

namespace Corvel::Brolt {

TrackItemBounds& TrackItemBounds::CreateBounds(const ITrackItem& piece) {
    TrackItemBounds& bounds = *Utils::SceneNodeUtils::GetComponent<TrackItemBounds>(piece.sceneNode(), true);
    bounds.ResetBounds();
    return bounds;
}

void TrackItemBounds::ResetBounds() {
    const ITrackItem* piece = sceneNode().GetComponent<ITrackItem>();
    if (piece == nullptr) return;
    Engine::Vector3 s = TrackItemUtils::GetStartPoint(*piece);
    Engine::Vector3 e = TrackItemUtils::GetEndPoint(*piece);
    s.x = 0.0f;
    e.x = 0.0f;
    // Starting from a zero-size box at the start point keeps the world origin out of the result.
    bounds = Engine::Bounds(s, Engine::Vector3());
    // For a start at y 0, z 100 and an end at y -5, z 150, these six points give z from 90 to 160
    // and y from -45 to 70.
    bounds.Encapsulate(Engine::Vector3(0.0f, s.y, s.z + MinWidth));
    bounds.Encapsulate(Engine::Vector3(0.0f, s.y + MaxHeight, s.z));
    bounds.Encapsulate(Engine::Vector3(0.0f, s.y + MinHeight, s.z));
    bounds.Encapsulate(Engine::Vector3(0.0f, e.y, e.z + MaxWidth));
    bounds.Encapsulate(Engine::Vector3(0.0f, e.y + MaxHeight, e.z));
    bounds.Encapsulate(Engine::Vector3(0.0f, e.y + MinHeight, e.z));
}

void TrackItemBounds::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<TrackItemBounds>(module, "Corvel.Brolt.TrackItemBounds")
        .Base<Engine::Behaviour>()
        .Field("bounds", &TrackItemBounds::bounds);
}

}  // namespace Corvel::Brolt
