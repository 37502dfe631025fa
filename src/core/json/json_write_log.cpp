/*
 * Builds one error line around the given type name, copying the view into a string to join it, and
 * sends it to the engine log.
 */
#include "core/json/json_write_log.h"

#include <string>

#include "engine/core/log.h"

namespace Corvel::Json::Detail {

void LogUnwritableValue(std::string_view typeName) {
    Engine::Log::Error("JSON has no form for a value of type " + std::string(typeName) + "; it is written as null");
}

}  // namespace Corvel::Json::Detail
