/*
 * Decides whether a message may go out and which engine object it is logged against.
 */
#include "core/debuggable_utils.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/reflect/module.h"

namespace Corvel {

bool DebuggableUtils::IsLogEnabled(bool flag, Engine::LogType logType) {
    // Short-circuits: a switched-off item never queries the engine log.
    return flag && Engine::Log::HasLogger() && Engine::Log::IsLogTypeAllowed(logType);
}

Engine::Ref<Engine::Object> DebuggableUtils::ContextOf(const IDebuggable& item) {
    // Null when the item is no engine object, which yields the empty context.
    const auto* object = dynamic_cast<const Engine::Object*>(&item);
    return Engine::Ref<Engine::Object>(const_cast<Engine::Object*>(object));
}

void DebuggableUtils::DescribeType(Engine::Reflect::Module& module) {
    module.StaticClass<DebuggableUtils>("Corvel.DebuggableUtils");
}

}  // namespace Corvel
