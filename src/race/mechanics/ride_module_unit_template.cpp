/*
 * Gives each participant of the chosen kinds its own copy of a template node, parented to that
 * participant's unit. The work is done in the race's unitsCreated event, so the component must be
 * enabled before the units are made. The players list carries over from one event to the next and
 * is what prevents second clones.
 */
#include "race/mechanics/ride_module_unit_template.h"

#include <algorithm>

#include "engine/core/clone_options.h"
#include "engine/core/component_factory.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_unit.h"

namespace Corvel::Brolt {

void RideModuleUnitTemplate::OnEnable() {
    onUnitsCreated_ = Ride::unitsCreated.Add([this] { OnUnitsCreated(); });
}

void RideModuleUnitTemplate::OnDisable() {
    Ride::unitsCreated.Remove(onUnitsCreated_);
    onUnitsCreated_ = {};
}

void RideModuleUnitTemplate::OnUnitsCreated() {
    Ride* ride = Ride::instance();
    if (ride == nullptr) return;
    const Engine::Ref<RideModuleUnitTemplate> self(this);
    // A copy: a clone's wake-up may change the race's lists.
    const Ride::PlayerList participants = ride->players();
    for (const Ride::PlayerPtr& player : participants) {
        if (player == nullptr) continue;
        if (std::find(playerTypes.begin(), playerTypes.end(), player->playerType()) == playerTypes.end()) continue;
        if (std::find(players.begin(), players.end(), player) != players.end()) continue;
        RideUnit* unit = player->unit();
        const Engine::SceneNode* original = template_.get();
        if (unit == nullptr || original == nullptr) continue;
        Engine::CloneOptions options;
        options.parent = &unit->transform();
        // Runs before the clone wakes, so its components already find it exactly on the unit,
        // whatever pose the template had.
        options.beforeAwake = [](Engine::SceneNode& clone) {
            Engine::Transform& t = clone.transform();
            t.set_localPosition(Engine::Vector3::zero);
            t.set_localRotation(Engine::Quaternion::identity);
            t.set_localScale(Engine::Vector3::one);
        };
        Engine::Object::Instantiate(*original, options);
        // Waking the clone may have destroyed this component; going on would read playerTypes and
        // players of a dead object.
        if (!self) return;
    }
    // Replaces the list instead of adding to it. After A and B, an event with B and C clones for C
    // only and leaves B and C here, so A would be served anew if it came back.
    players = participants;
}

void RideModuleUnitTemplate::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideModuleUnitTemplate>(module, "Corvel.Brolt.RideModuleUnitTemplate")
        .Base<Engine::Behaviour>()
        .Field("playerTypes", &RideModuleUnitTemplate::playerTypes)
        .Field("template", &RideModuleUnitTemplate::template_);
}

}  // namespace Corvel::Brolt
