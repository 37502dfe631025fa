#include "core/json/json_utils.h"

#include "core/json/json_base_utils.h"
#include "core/json/json_formatter.h"
#include "core/json/json_text.h"

namespace Corvel::Json {

std::string JsonUtils::ToString(JsonView jsonObject, bool formatted) {
    JsonBaseUtils::CheckJsonObject(jsonObject);
    std::string text = JsonText::Serializer::Serialize(*jsonObject);
    if (!formatted) return text;
    return JsonFormatter(text).Format();
}

}  // namespace Corvel::Json
