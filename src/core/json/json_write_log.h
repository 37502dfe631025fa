#pragma once

#include <string_view>

namespace Corvel::Json::Detail {

// Reports a value the JSON writer refuses (a value of no JSON form, named by its type) as
// an error in the engine log. Kept apart from the writer so that the writer's fuzz target
// links without the engine's player context.
void LogUnwritableValue(std::string_view typeName);

}  // namespace Corvel::Json::Detail
