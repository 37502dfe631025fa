/*
 * Reads a clan's id and name and keeps the object they came from.
 */
#include "social/clan_data.h"

#include <memory>

#include "core/json/json_values_utils.h"

namespace Corvel::Brolt {

void ClanData::Decode(Json::JsonView jsonObject) {
    _id = Json::JsonValuesUtils::GetString(jsonObject, "id");
    _name = Json::JsonValuesUtils::GetString(jsonObject, "name");
    if (!jsonObject) {
        _data = nullptr;
    } else if (auto owner = jsonObject->weak_from_this().lock()) {
        _data = std::const_pointer_cast<Json::JsonObject>(std::move(owner));
    } else {
        // No shared owner can keep this object alive, so its contents are copied into a new one.
        _data = jsonObject->CreateEmpty();
        *_data = *jsonObject;
    }
}

}  // namespace Corvel::Brolt
