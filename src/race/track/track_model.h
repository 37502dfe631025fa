#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/render/mesh_filter.h"
#include "race/track/track_item_base.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The ground model of a piece (or of a background piece), with the piece's marked points
// in the model's local space.
class TrackModel : public Engine::Behaviour {
public:
    // How the model is pivoted across the track; authoring data only.
    enum class Pivot : int32_t { Default = 0, Left = 1, Center = 2, Right = 3, Zero = 4 };

    Engine::Ref<Engine::MeshFilter> model;
    Pivot xPivot_ = Pivot::Default;
    Engine::Vector3 startPoint;
    Engine::Vector3 endPoint;

    Engine::Vector3 deltaStart() const { return startPoint; }
    Engine::Vector3 deltaEnd() const { return endPoint; }
    // The points in world space, through the model's transform.
    Engine::Vector3 start() const;
    Engine::Vector3 end() const;
    float length() const;
    Pivot xPivot() const { return xPivot_; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// A piece whose points come from its model.
class TrackItemModel : public TrackItemBase {
public:
    Engine::Ref<TrackModel> model;

    // The model's points; zero without a model.
    Engine::Vector3 deltaStart() const override;
    Engine::Vector3 deltaEnd() const override;
    float length() const override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
