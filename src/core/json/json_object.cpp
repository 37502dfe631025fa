#include "core/json/json_object.h"

#include "core/json/hash.h"

namespace Corvel::Json {

std::shared_ptr<JsonObject> JsonObject::CreateEmpty() const { return std::make_shared<JsonObject>(); }

void JsonObject::SetValue(std::string_view key, Engine::Any value) {
    if (Engine::Any* present = Find(key)) {
        *present = std::move(value);
    } else {
        Add(std::string(key), std::move(value));
    }
}

const JsonObject* AsJsonObject(const Engine::Any& value) {
    if (value.Kind() != Engine::AnyKind::Object) return nullptr;
    // The kinds the reader and the helpers make are known by their exact type, which
    // spares the writer and every child read a dynamic cast.
    const Engine::TypeIdentity* type = value.Type();
    if (type == Engine::TypeOf<Hash>()) {
        return static_cast<const Hash*>(value.GetIfShared<Engine::SharedObject>());
    }
    if (type == Engine::TypeOf<JsonObject>()) {
        return static_cast<const JsonObject*>(value.GetIfShared<Engine::SharedObject>());
    }
    return value.GetIfShared<JsonObject>();
}

JsonObjectPtr ToJsonObjectPtr(const Engine::Any& value) {
    JsonObjectPtr object;
    if (value.Kind() == Engine::AnyKind::Object) value.TryGet(object);
    return object;
}

}  // namespace Corvel::Json
