/*
 * Turns a configured class name into bot drivers on the racers' nodes. Awake resolves the name
 * once, and without a usable type UpdateBots does nothing. Both race events lead to the same
 * UpdateBots pass, which can be repeated freely because it reuses a driver of that class already
 * on the node and only refreshes its switch and difficulty.
 */
#include "race/bots/ride_bots.h"

#include <algorithm>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/lang/format.h"
#include "engine/lang/type_id.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type.h"
#include "race/bots/i_ride_bot_controller.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_unit.h"
#include "utility/reflection/reflection_utils.h"

namespace Corvel::Brolt {

namespace {

constexpr const char* kControllerInterface = "Corvel.Brolt.IRideBotController,Corvel.Brolt";

}  // namespace

void RideBots::Awake() {
    const Engine::Reflect::Type* type = Reflection::ReflectionUtils::DeserializeType(controllerTypeName);
    const Engine::Reflect::Type* contract = Engine::Reflect::Registry::FindType(kControllerInterface);
    const Engine::Reflect::Type* component = Engine::Reflect::Registry::FindType("Engine.Component,Engine");
    // The null tests come first because the later ones call through these pointers. The type must
    // be a concrete class that is both a component and a controller, and the component factory
    // must know it, since FindOrAddController creates it by name.
    const bool usable = type != nullptr && contract != nullptr && component != nullptr && type->IsClass() &&
                        !type->IsAbstract() && contract->IsAssignableFrom(type) && component->IsAssignableFrom(type) &&
                        type->Identity() != nullptr && Engine::ComponentFactory::Find(type->Identity()) != nullptr;
    if (!usable) {
        Engine::Log::Warning(Engine::Format("Unknown bot controller type \"{0}\"", controllerTypeName),
                             Engine::Ref<Engine::Object>(this));
        return;
    }
    controllerType_ = type;
}

void RideBots::OnEnable() {
    onUnitsInited_ = Ride::unitsInited.Add(this, &RideBots::UpdateBots);
    onPlayersChanged_ = Ride::playersChanged.Add(this, &RideBots::UpdateBots);
}

void RideBots::OnDisable() {
    Ride::unitsInited.Remove(onUnitsInited_);
    Ride::playersChanged.Remove(onPlayersChanged_);
}

float RideBots::GetDifficultValue(float difficulty) const {
    // A range of 2 to 6 puts difficulty 3 at 0.25 and difficulty 9 at 1. Equal ends would divide
    // by zero, so they read the curve's start.
    const float t = minDifficult == maxDifficult
                        ? 0.0f
                        : std::clamp((difficulty - minDifficult) / (maxDifficult - minDifficult), 0.0f, 1.0f);
    return difficult.Evaluate(t);
}

IRideBotController* RideBots::FindOrAddController(Engine::SceneNode& node) const {
    for (int32_t i = 0; i < node.componentCount(); ++i) {
        Engine::Component& component = node.GetComponentAtIndex(i);
        // Compares the component's exact run-time class, so a driver of another class, even a
        // derived one, does not count and the configured one is added beside it.
        if (Engine::TypeIdentity::Find(typeid(component)) == controllerType_->Identity()) {
            return dynamic_cast<IRideBotController*>(&component);
        }
    }
    return dynamic_cast<IRideBotController*>(node.AddComponent(controllerType_->StoredName()));
}

void RideBots::UpdateBots() {
    if (controllerType_ == nullptr) return;
    Ride* ride = Ride::instance();
    if (ride == nullptr) return;
    // A driver's enabling subscribes it to the race's events and may start it, and either
    // may change the list: walk a copy, and hold this module by handle.
    const Ride::PlayerList players = ride->players();
    const Engine::Ref<RideBots> self(this);
    for (const Ride::PlayerPtr& player : players) {
        // Checked again for each racer, because the previous one's driver may have ended this
        // module or replaced the race while it was being switched on.
        if (!self || Ride::instance() != ride) return;
        if (player == nullptr ||
            std::find(playerTypes.begin(), playerTypes.end(), player->playerType()) == playerTypes.end()) {
            continue;
        }
        RideUnit* unit = player->unit();
        if (unit == nullptr) continue;
        // Adding a component can run its code, so the unit is watched by handle and tested before
        // its driver is used.
        const Engine::Ref<Engine::Component> unitHandle(unit);
        IRideBotController* controller = FindOrAddController(unit->sceneNode());
        if (controller == nullptr || !unitHandle) continue;
        const Engine::Ref<Engine::Component> controllerHandle(dynamic_cast<Engine::Component*>(controller));
        // A racer driven elsewhere still gets a driver here, switched off, so a later change of
        // owner needs only another pass.
        controller->set_enabled(player->isLocal());
        // Enabling may have destroyed the driver, which would leave the plain pointer dangling for
        // the call below. If the race changed instead, the test at the top of the loop ends the
        // pass.
        if (!controllerHandle || Ride::instance() != ride) continue;
        controller->SetDifficult(GetDifficultValue(ride->GetBotDifficult(player)));
    }
}

void RideBots::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideBots>(module, "Corvel.Brolt.RideBots")
        .Base<Engine::Behaviour>()
        .Field("playerTypes", &RideBots::playerTypes)
        .Field("controllerTypeName", &RideBots::controllerTypeName)
        .Field("trackLayerMask", &RideBots::trackLayerMask)
        .Field("nitroEnabled", &RideBots::nitroEnabled)
        .Field("difficult", &RideBots::difficult)
        .Field("minDifficult", &RideBots::minDifficult)
        .Field("maxDifficult", &RideBots::maxDifficult)
        .Method("UpdateBots", &RideBots::UpdateBots)
        .Method("GetDifficultValue", &RideBots::GetDifficultValue);
}

}  // namespace Corvel::Brolt
