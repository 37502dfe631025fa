/*
 * Resolves the type names stored in data items to reflected types and registers the items' fields
 * with the reflection module. The names stay plain strings and are resolved again at each call, so
 * an item holds no type pointer of its own.
 */
#include "app/factory/factory_item_type_info.h"

#include "engine/reflect/module.h"
#include "utility/reflection/reflection_utils.h"

namespace Corvel::Factory {

namespace Reflect = Engine::Reflect;

const Reflect::Type* FactoryItemTypeInfo::GetItemType() const {
    return typeName.empty() ? nullptr : Reflection::ReflectionUtils::DeserializeType(typeName);
}

// Null is a normal result here: Detail::Describe then gives the kind a proxy that handles no
// fields.
const Reflect::Type* SerializableFactoryItemTypeInfo::GetSerializerType() const {
    return serializerTypeName.empty() ? nullptr : Reflection::ReflectionUtils::DeserializeType(serializerTypeName);
}

void FactoryItemTypeInfo::DescribeType(Reflect::Module& module) {
    module.Interface<IFactoryItemTypeInfo>("Corvel.Factory.IFactoryItemTypeInfo")
        .Interface<DB::IDBItem>()
        .Property("key", &IFactoryItemTypeInfo::key);
    Engine::AssetClass<FactoryItemTypeInfo>(module, "Corvel.Factory.FactoryItemTypeInfo")
        .Base<DB::DBItem>()
        .Interface<IFactoryItemTypeInfo>()
        .Field("key", &FactoryItemTypeInfo::key_)
        .Field("typeName", &FactoryItemTypeInfo::typeName);
}

// The key and typeName fields are registered on the base class above, so just the added field is
// named here.
void SerializableFactoryItemTypeInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<SerializableFactoryItemTypeInfo>(module, "Corvel.Factory.SerializableFactoryItemTypeInfo")
        .Base<FactoryItemTypeInfo>()
        .Field("serializerTypeName", &SerializableFactoryItemTypeInfo::serializerTypeName);
}

}  // namespace Corvel::Factory
