#include "core/json/json_base_utils.h"

#include "engine/lang/errors.h"

namespace Corvel::Json {

void JsonBaseUtils::CheckJsonObject(JsonView jsonObject) {
    if (!jsonObject) throw Engine::NullReferenceException("JsonObject can't be null");
}

}  // namespace Corvel::Json
