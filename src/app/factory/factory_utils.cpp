/*
 * Finds type items by scanning the DB list and creates objects of the types they name. The
 * header's templates supply the base type and cast the result, while CreateObject does the search
 * and the creation. Nothing is cached, so each look-up walks the items again.
 */
#include "app/factory/factory_utils.h"

#include "core/json/json_values_utils.h"
#include "engine/core/log.h"
#include "engine/lang/errors.h"
#include "engine/lang/format.h"
#include "engine/lang/text.h"
#include "engine/reflect/module.h"

namespace Corvel::Factory {

namespace Reflect = Engine::Reflect;

Engine::Ref<IFactoryItemTypeInfo> FactoryUtils::FindByBaseType(const Reflect::Type* baseType, std::string_view key) {
    if (baseType == nullptr) return {};
    for (const Engine::Ref<IFactoryItemTypeInfo>& item : DB::DBList::GetItems<IFactoryItemTypeInfo>()) {
        // A key match that fails the base test below doesn't end the search: if "Box" names an
        // unrelated type and a later "box" a fitting one, asking for "BOX" gives the later item.
        if (!Engine::Text::EqualsIgnoreCase(item->key(), key)) continue;
        const Reflect::Type* type = item->GetItemType();
        if (type != nullptr && baseType->IsAssignableFrom(type)) return item;
    }
    return {};
}

Engine::Ref<IFactoryItemTypeInfo> FactoryUtils::FindTypeInfo(const Reflect::Type* type) {
    if (type == nullptr) return {};
    for (const Engine::Ref<IFactoryItemTypeInfo>& item : DB::DBList::GetItems<IFactoryItemTypeInfo>()) {
        // Identity, not assignability: a type derived from the item's type doesn't match. The null
        // test above keeps unresolved items from matching a null `type`.
        if (item->GetItemType() == type) return item;
    }
    return {};
}

std::shared_ptr<Engine::SharedObject> FactoryUtils::CreateObject(const Reflect::Type* baseType,
                                                                 std::string_view typeKey, std::string_view baseName) {
    const Engine::Ref<IFactoryItemTypeInfo> info = FindByBaseType(baseType, typeKey);
    const Reflect::Type* type = info ? info->GetItemType() : nullptr;
    // A type that passed the base test may still be no class or have no factory; it then gets the
    // same warning as an unknown key.
    if (type != nullptr && type->IsClass() && type->HasFactory()) {
        return type->CreateInstance().As<std::shared_ptr<Engine::SharedObject>>();
    }
    Engine::Log::Warning(Engine::Format("Unknown {0} type key: {1}", baseName, typeKey));
    return nullptr;
}

std::string FactoryUtils::ReadTypeKey(Corvel::Json::JsonView json, std::string_view typeKey) {
    return json ? Json::JsonValuesUtils::GetString(json, typeKey) : std::string();
}

void FactoryUtils::DescribeType(Reflect::Module& module) {
    module.StaticClass<FactoryUtils>("Corvel.Factory.FactoryUtils");
}

}  // namespace Corvel::Factory
