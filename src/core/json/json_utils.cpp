/*
 * Turns a JSON object into text, at once or through a query that does so later. Both routes check
 * for a missing object up front, serialize compactly, and format that text in a second step.
 */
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

std::shared_ptr<Debugging::PrintUtils::PrintQuery> JsonUtils::ToPrintQuery(std::shared_ptr<const JsonObject> jsonObject,
                                                                           bool formatted) {
    using Debugging::PrintUtils;
    JsonBaseUtils::CheckJsonObject(jsonObject.get());
    auto compact = std::make_shared<PrintUtils::PrintQuery>(
        [jsonObject = std::move(jsonObject)] { return JsonText::Serializer::Serialize(*jsonObject); });
    if (!formatted) return compact;
    // The outer query owns the compact one, so serializing as well as formatting waits until the
    // text is asked for.
    return std::make_shared<PrintUtils::PrintQuery>(
        [compact = std::move(compact)] { return JsonFormatter(compact->ToString()).Format(); });
}

}  // namespace Corvel::Json
