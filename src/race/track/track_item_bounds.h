#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/bounds.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class ITrackItem;

// A piece's box for the race's out-of-track test, in world space: from 10 before its start
// to 10 past its end along z, from 40 below to 70 above its points, flat in x at x 0 (the
// race centres it on the start line and widens it).
class TrackItemBounds : public Engine::Behaviour {
public:
    static constexpr float MaxHeight = 70.0f;
    static constexpr float MinHeight = -40.0f;
    static constexpr float MaxWidth = 10.0f;
    static constexpr float MinWidth = -10.0f;

    Engine::Bounds bounds;

    // The piece node's bounds, added when missing, recomputed.
    static TrackItemBounds& CreateBounds(const ITrackItem& piece);
    // From the points of the ITrackItem on this node; left as it is without one.
    void ResetBounds();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
