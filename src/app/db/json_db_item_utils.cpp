/*
 * Stores a data item under two JSON keys, name and guid, so that it can still be found by its guid
 * when the name look-up fails.
 */
#include "app/db/json_db_item_utils.h"

namespace Corvel::DB {

void JsonDBItemUtils::SerializeDBItemIntegrity(const IDBItem* item, std::string_view key, Json::JsonRef json) {
    const std::string prefix(key);
    Set(json, prefix + "Name", item);
    const std::string guid = DBList::GetItemGuid(item);
    Json::JsonBaseUtils::Set(json, prefix + "Guid", guid.empty() ? Engine::Any() : Engine::Any(guid));
}

// For key "item" this tries "itemName", then "itemGuid", then "item", the form that Set writes;
// the first item found wins.
Engine::Ref<IDBItem> JsonDBItemUtils::DeserializeDBItemIntegrity(std::string_view key, Json::JsonView json) {
    const std::string prefix(key);
    if (Engine::Ref<IDBItem> byName = DBList::GetItem(Json::JsonValuesUtils::GetString(json, prefix + "Name"))) {
        return byName;
    }
    if (Engine::Ref<IDBItem> byGuid = DBList::GetItemByGuid(Json::JsonValuesUtils::GetString(json, prefix + "Guid"))) {
        return byGuid;
    }
    return DBList::GetItem(Json::JsonValuesUtils::GetString(json, key));
}

}  // namespace Corvel::DB
