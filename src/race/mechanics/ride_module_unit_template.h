#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "race/ride_player_type.h"

namespace Engine {
class SceneNode;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

class IRidePlayer;

// Puts a clone of `template_` (a node template) under the unit of every participant of
// the kinds in `playerTypes` when the units are made, once per participant: units made
// again for the same participants get no second clone.
class RideModuleUnitTemplate : public Engine::Behaviour {
public:
    std::vector<RidePlayerType> playerTypes;
    Engine::Ref<Engine::SceneNode> template_;  // "template" in the data
    // The participants served so far.
    std::vector<std::shared_ptr<IRidePlayer>> players;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnUnitsCreated();

    Engine::Event<>::Handler onUnitsCreated_;
};

}  // namespace Corvel::Brolt
