/*
 * Passes the component's chosen level to the log's filter, which is static and so shared by all
 * instances: the last call wins, and an instance's OnDestroy resets it for the others too.
 */
#include "core/game_debug.h"

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"

namespace Corvel {

void GameDebug::InitFilter() { Engine::Log::set_filterLogType(filterLogType); }

void GameDebug::ResetFilter() { Engine::Log::set_filterLogType(Engine::LogType::Log); }

void GameDebug::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameDebug>(module, "Corvel.GameDebug")
        .Base<Engine::Behaviour>()
        .Field("filterLogType", &GameDebug::filterLogType)
        .Method("InitFilter", &GameDebug::InitFilter)
        .Method("ResetFilter", &GameDebug::ResetFilter);
}

}  // namespace Corvel
