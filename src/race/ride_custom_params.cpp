/*
 * Keeps a received JSON object alive in `data` and looks up its child objects by key.
 */
#include "race/ride_custom_params.h"

#include <memory>

namespace Corvel::Brolt {

void CustomParamsObject::Decode(Json::JsonView json) {
    if (!json) {
        data = nullptr;
        return;
    }
    if (std::shared_ptr<const Json::JsonObject> owner = json->weak_from_this().lock()) {
        // A shared object is kept without a copy, so a write through `data` reaches its other
        // holders too.
        data = std::const_pointer_cast<Json::JsonObject>(std::move(owner));
    } else {
        Json::JsonObjectPtr copy = json->CreateEmpty();
        *copy = *json;
        data = std::move(copy);
    }
}

Json::JsonObjectPtr CustomParamsObject::GetParams(std::string_view name) const {
    if (!data) return nullptr;
    const Engine::Any* value = data->Get(name);
    return value == nullptr ? nullptr : Json::ToJsonObjectPtr(*value);
}

}  // namespace Corvel::Brolt
