/*
 * Starts one action chosen by the runtime type of the current race's level, or the default when no
 * entry fits. Entries are tried in list order and the first match wins, so an entry for a derived
 * type must stand before one for its base.
 */
#include "race/actions/ride_action_by_level_type.h"

#include "core/debuggable_utils.h"
#include "economy/i_playable_info.h"
#include "engine/core/component_factory.h"
#include "engine/core/object.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/module.h"
#include "race/ride.h"
#include "utility/reflection/reflection_utils.h"

namespace Corvel::Brolt {

bool RideActionByLevelType::executing() const {
    for (const RideTypeAction& entry : actionsData) {
        // Asks every entry, as the choice made in OnStartAction isn't stored.
        if (const AppAction* action = entry.action.get(); action != nullptr && action->executing()) return true;
    }
    const AppAction* fallback = defaultAction.get();
    return fallback != nullptr && fallback->executing();
}

void RideActionByLevelType::OnStartAction() {
    const Ride* ride = Ride::instance();
    const IPlayableInfo* level = ride != nullptr ? ride->levelInfo() : nullptr;
    const auto* levelObject = dynamic_cast<const Engine::Object*>(level);
    // With no race, no level or a level that is no engine object, the list is skipped and the
    // default runs.
    if (levelObject != nullptr) {
        const Engine::Reflect::Type* levelType =
            Engine::Reflect::Instance::Of(const_cast<Engine::Object*>(levelObject)).GetType();
        for (const RideTypeAction& entry : actionsData) {
            const Engine::Reflect::Type* type = Reflection::ReflectionUtils::DeserializeType(entry.typeName);
            // A type name that resolves to nothing skips just its own entry.
            if (type == nullptr || levelType == nullptr || !Reflection::ReflectionUtils::CanConvert(levelType, type)) {
                continue;
            }
            if (AppAction* action = entry.action.get()) action->StartAction();
            // A matching entry without an action still ends the search, so an empty action means
            // "do nothing" for that type and keeps the default from running.
            return;
        }
    }
    DebuggableUtils::Log(*this, "Invoke default action");
    if (AppAction* fallback = defaultAction.get()) fallback->StartAction();
}

void RideTypeAction::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<RideTypeAction>("Corvel.Brolt.RideTypeAction")
        .Field("action", &RideTypeAction::action)
        .Field("typeName", &RideTypeAction::typeName);
}

void RideActionByLevelType::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideActionByLevelType>(module, "Corvel.Brolt.RideActionByLevelType")
        .Base<AppAction>()
        .Field("actionsData", &RideActionByLevelType::actionsData)
        .Field("defaultAction", &RideActionByLevelType::defaultAction);
}

}  // namespace Corvel::Brolt
