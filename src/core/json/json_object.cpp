#include "core/json/json_object.h"

namespace Corvel::Json {

std::shared_ptr<JsonObject> JsonObject::CreateEmpty() const { return std::make_shared<JsonObject>(); }

void JsonObject::SetValue(std::string_view key, Engine::Any value) {
    if (Engine::Any* present = Find(key)) {
        *present = std::move(value);
    } else {
        Add(std::string(key), std::move(value));
    }
}

const JsonObject* AsJsonObject(const Engine::Any& value) { return value.GetIfShared<JsonObject>(); }

JsonObjectPtr ToJsonObjectPtr(const Engine::Any& value) {
    JsonObjectPtr object;
    if (value.Kind() == Engine::AnyKind::Object) value.TryGet(object);
    return object;
}

}  // namespace Corvel::Json
