#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/db/db_item.h"

namespace Engine::Reflect {
class Type;
}

namespace Corvel::Factory {

// A data item listing several serialisable kinds at once.
class SerializableTypeListInfo : public DB::DBItem {
public:
    struct SerializableType {
        std::string _key;
        std::string _typeName;
        std::string _serializerTypeName;

        const std::string& key() const { return _key; }
        const Engine::Reflect::Type* GetItemType() const;
        const Engine::Reflect::Type* GetSerializerType() const;
    };

    std::vector<SerializableType> _list;

    // The first entry whose key equals `key` ignoring letter case and whose type can be
    // assigned to `baseType`; null when none.
    const SerializableType* FindByBaseType(std::string_view key, const Engine::Reflect::Type* baseType) const;
    // The first entry whose type is exactly `instanceType`.
    const SerializableType* FindByInstanceType(const Engine::Reflect::Type* instanceType) const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The look-ups over every type-list item, in registry order, list by list. The entry
// returned belongs to a registry item, which lives for the whole run.
class SerializableTypeListUtils {
public:
    SerializableTypeListUtils() = delete;

    static const SerializableTypeListInfo::SerializableType* FindByBaseType(const Engine::Reflect::Type* baseType,
                                                                            std::string_view key);
    template <typename T>
    static const SerializableTypeListInfo::SerializableType* FindByBaseType(std::string_view key);
    static const SerializableTypeListInfo::SerializableType* FindByInstanceType(
        const Engine::Reflect::Type* instanceType);
};

}  // namespace Corvel::Factory

#include "engine/reflect/type.h"

template <typename T>
const Corvel::Factory::SerializableTypeListInfo::SerializableType*
Corvel::Factory::SerializableTypeListUtils::FindByBaseType(std::string_view key) {
    return FindByBaseType(Engine::Reflect::Type::Of<T>(), key);
}
