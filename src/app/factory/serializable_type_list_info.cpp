/*
 * Searches lists of keyed type entries, either by key and base type or by exact type. Entries hold
 * type names only, and each look-up turns them into reflected types through Resolve as it goes,
 * keeping no result between calls. The static look-ups walk the registry's lists and hand the
 * query to each in turn. The search ends at the first match, so the order of lists and of entries
 * decides between several that fit.
 */
#include "app/factory/serializable_type_list_info.h"

#include "engine/lang/text.h"
#include "engine/reflect/module.h"
#include "utility/reflection/reflection_utils.h"

namespace Corvel::Factory {

namespace Reflect = Engine::Reflect;

namespace {

// An empty name means no type and gives null without a look-up, so callers must be ready for null.
const Reflect::Type* Resolve(const std::string& name) {
    return name.empty() ? nullptr : Reflection::ReflectionUtils::DeserializeType(name);
}

}  // namespace

const Reflect::Type* SerializableTypeListInfo::SerializableType::GetItemType() const { return Resolve(_typeName); }

const Reflect::Type* SerializableTypeListInfo::SerializableType::GetSerializerType() const {
    return Resolve(_serializerTypeName);
}

// The key alone need not be unique: entries sharing one are told apart by the base type they fit.
const SerializableTypeListInfo::SerializableType* SerializableTypeListInfo::FindByBaseType(
    std::string_view key, const Reflect::Type* baseType) const {
    if (baseType == nullptr) return nullptr;
    for (const SerializableType& entry : _list) {
        // The cheap key test comes first, so names are resolved just for entries whose key fits;
        // "Foo" passes for "foo".
        if (!Engine::Text::EqualsIgnoreCase(entry._key, key)) continue;
        const Reflect::Type* type = entry.GetItemType();
        // An entry without a resolvable type is passed over rather than ending the search, so a
        // later entry with the same key can still match.
        if (type != nullptr && baseType->IsAssignableFrom(type)) return &entry;
    }
    return nullptr;
}

const SerializableTypeListInfo::SerializableType* SerializableTypeListInfo::FindByInstanceType(
    const Reflect::Type* instanceType) const {
    // Without this guard a null argument would equal the null of an entry with an empty type name
    // and return that entry.
    if (instanceType == nullptr) return nullptr;
    for (const SerializableType& entry : _list) {
        if (entry.GetItemType() == instanceType) return &entry;
    }
    return nullptr;
}

// Takes its arguments in the opposite order to the per-list look-up it calls.
const SerializableTypeListInfo::SerializableType* SerializableTypeListUtils::FindByBaseType(
    const Reflect::Type* baseType, std::string_view key) {
    for (const Engine::Ref<SerializableTypeListInfo>& list : DB::DBList::GetItems<SerializableTypeListInfo>()) {
        if (const auto* found = list->FindByBaseType(key, baseType)) return found;
    }
    return nullptr;
}

const SerializableTypeListInfo::SerializableType* SerializableTypeListUtils::FindByInstanceType(
    const Reflect::Type* instanceType) {
    for (const Engine::Ref<SerializableTypeListInfo>& list : DB::DBList::GetItems<SerializableTypeListInfo>()) {
        if (const auto* found = list->FindByInstanceType(instanceType)) return found;
    }
    return nullptr;
}

void SerializableTypeListInfo::DescribeType(Reflect::Module& module) {
    using Entry = SerializableType;
    Engine::AssetClass<SerializableTypeListInfo>(module, "Corvel.Factory.SerializableTypeListInfo")
        .Base<DB::DBItem>()
        .Field("_list", &SerializableTypeListInfo::_list, Reflect::Private | Reflect::Stored);
    // The nested struct is registered under its outer class's name with a "+", apart from the list
    // that holds it.
    module.Struct<Entry>("Corvel.Factory.SerializableTypeListInfo+SerializableType")
        .Field("_key", &Entry::_key, Reflect::Private | Reflect::Stored)
        .Field("_typeName", &Entry::_typeName, Reflect::Private | Reflect::Stored)
        .Field("_serializerTypeName", &Entry::_serializerTypeName, Reflect::Private | Reflect::Stored);
}

}  // namespace Corvel::Factory
