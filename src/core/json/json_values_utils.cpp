/*
 * Holds the child operations that need no template. Both check the parent first and let it make
 * the new object.
 */
#include "core/json/json_values_utils.h"

#include "core/json/json_text.h"

namespace Corvel::Json {

JsonObjectPtr JsonValuesUtils::CreateEmpty(JsonView jsonObject) {
    JsonBaseUtils::CheckJsonObject(jsonObject);
    return jsonObject->CreateEmpty();
}

JsonObjectPtr JsonValuesUtils::GetChildOrCreate(JsonRef jsonObject, std::string_view key) {
    JsonBaseUtils::CheckJsonObject(jsonObject);
    if (const Engine::Any* stored = jsonObject->Get(key)) {
        // A stored value that yields no object pointer falls through and is overwritten below.
        if (JsonObjectPtr present = ToJsonObjectPtr(*stored)) return present;
    }
    JsonObjectPtr made = jsonObject->CreateEmpty();
    jsonObject->SetValue(key, made);
    return made;
}

}  // namespace Corvel::Json
