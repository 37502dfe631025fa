#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bike/assembly/bike_constructor_component.h"
#include "bike/assembly/bike_part_model.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

class BikeData;

// Assembles the bike on its node from a bike record: each part's template is cloned, its
// part models are moved under this node and onto their named points, dressed in the
// part's style and colours, and then the setup steps (BikeConstructorComponent) authored
// on the bike and the templates run in priority order.
//
// The models of a build live under this node until the next build or this component's
// destruction. Old models and the remains of the clones are taken out of the tree at once
// and destroyed at the end of the frame, so a second build in the same frame never finds
// them among its points.
class BikeConstructor : public Engine::Behaviour {
public:
    // Raised at the end of every Reconstruct.
    Engine::Event<> reconstructed;
    // The level of detail of the part materials.
    int32_t materialIndex = 0;
    // Whether the setup steps flagged `physics` run (off for bikes built for display).
    bool initPhysics = false;

    const std::vector<Engine::Ref<BikePartModel>>& models() const { return _models; }
    // The points of the last build by node name; "Root" is this node.
    const BikePoints& points() const { return *_points; }

    // Rebuilds the bike. A part without model, or whose template does not load, is left
    // out with an error naming it; a node of the bike named "Root" is reported, the name
    // meaning this node. The material jobs are started, not waited for.
    void Reconstruct(const BikeData& bikeData);

    static void DescribeType(Engine::Reflect::Module& module);

private:
    void Clear();
    // Every node of the subtree in hierarchy order, this node included, inactive ones too.
    void CollectPoints(Engine::Transform& node, BikePoints& points);

    std::vector<Engine::Ref<BikePartModel>> _models;
    // Replaced, not refilled, by each build, so a step still holding the previous map
    // (a build started from inside a step) never sees it change under it.
    std::shared_ptr<BikePoints> _points = std::make_shared<BikePoints>();
    // Counts builds, so a build interrupted by another (from a callback) stops.
    uint64_t _build = 0;
};

}  // namespace Corvel::Brolt
