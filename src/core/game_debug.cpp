#include "core/game_debug.h"

#include "engine/core/log.h"
#include "engine/reflect/module.h"

namespace Corvel {

void GameDebug::InitFilter() { Engine::Log::set_filterLogType(filterLogType); }

void GameDebug::ResetFilter() { Engine::Log::set_filterLogType(Engine::LogType::Log); }

// The engine's Behaviour is not in the registry yet, so the class stands on the root
// object type until it is.
void GameDebug::DescribeType(Engine::Reflect::Module& module) {
    module.Class<GameDebug>("Corvel.GameDebug")
        .Field("filterLogType", &GameDebug::filterLogType)
        .Method("InitFilter", &GameDebug::InitFilter)
        .Method("ResetFilter", &GameDebug::ResetFilter);
}

}  // namespace Corvel
