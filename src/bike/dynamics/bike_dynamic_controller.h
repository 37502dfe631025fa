#pragma once

#include <vector>

#include "bike/dynamics/bike_dynamic_input.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/physics/rigidbody.h"

namespace Engine {
class SceneNode;
}
namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IBikeDynamicComponent;
class IBikeDynamicStat;

// The composite bike: forwards each step's input to the physics parts under it, hands them
// the stats once, and pins the bike body to the race plane (the track runs along z, y is
// up, the bike turns about x only).
//
// Within a fixed step the pinning runs in FixedUpdate beside the other parts' per-step
// callbacks (wheel contact forces, joint fixers, hinge motors) in the engine's behaviour
// order; then the physics integrates and reports contacts; then the drivers' routines,
// resumed after the step, call UpdateInput, so what an input causes acts in the next step.
class BikeDynamicController : public Engine::Behaviour, public IBikeDynamic {
public:
    // IBikeDynamic.
    BikeDynamicInput lastInput() const override { return _lastInput; }
    IBikeWheel* frontWheel() const override;
    IBikeWheel* rearWheel() const override;
    Engine::Transform& transform() const override { return Engine::Behaviour::transform(); }
    // Each part's CalculateStats, then at once its ReleaseStats, in the order collected.
    void CalculateStats(const BikeData& bikeData) override;
    // Stores the input, then DynamicUpdate on every part in the order collected.
    void UpdateInput(const BikeDynamicInput& input) override;
    // A plain force −velocity × force on the bike body.
    void ForceBrake(float force) override;

    Engine::Rigidbody* rigidbody() const { return _rigidbody.get(); }
    int32_t dynamicComponentCount() const { return static_cast<int32_t>(_dynamicComponents.size()); }
    int32_t dynamicStatCount() const { return static_cast<int32_t>(_dynamicStats.size()); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    // A part with the handle that tells whether its component still lives.
    template <typename I>
    struct Part {
        Engine::Ref<Engine::Component> owner;
        I* part = nullptr;
        I* get() const { return owner ? part : nullptr; }
    };

    // The wheel last found on a node. Components only ever join a node at its end, so the
    // first wheel on it stays the first for as long as it lives.
    struct FoundWheel {
        const Engine::SceneNode* node = nullptr;
        Part<IBikeWheel> wheel;
    };
    // Asked several times a step by the dynamic parts: the cast search runs only when the
    // node changed or its wheel went.
    static IBikeWheel* WheelOf(const Engine::Ref<Engine::SceneNode>& node, FoundWheel& found);

    Engine::Ref<Engine::SceneNode> _frontWheel;
    Engine::Ref<Engine::SceneNode> _rearWheel;
    mutable FoundWheel _foundFrontWheel;
    mutable FoundWheel _foundRearWheel;
    Engine::Ref<Engine::Rigidbody> _rider;
    Engine::Ref<Engine::Rigidbody> _rigidbody;
    std::vector<Engine::Ref<Engine::Rigidbody>> _forks;
    std::vector<Part<IBikeDynamicStat>> _dynamicStats;
    std::vector<Part<IBikeDynamicComponent>> _dynamicComponents;
    BikeDynamicInput _lastInput;
};

}  // namespace Corvel::Brolt
