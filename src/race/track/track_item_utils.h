#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace Corvel::Brolt {

class ITrackItem;

// Track pieces in world space, and chaining them end to start.
class TrackItemUtils {
public:
    TrackItemUtils() = delete;

    // The piece's marked points through its transform (position, rotation and scale).
    static Engine::Vector3 GetStartPoint(const ITrackItem& piece);
    static Engine::Vector3 GetEndPoint(const ITrackItem& piece);
    // True when the piece is turned round: its world yaw within 1 degree of 180.
    static bool IsRotated(const ITrackItem& piece);
    // Places the first piece so that its start lies on its parent's origin in x and z (its
    // own height kept), then moves each later piece so that it starts where the previous
    // one ends. Rotations and scales are left alone; dead pieces are skipped.
    static void RepositionTrackItems(const std::vector<Engine::Ref<ITrackItem>>& pieces);
};

}  // namespace Corvel::Brolt
