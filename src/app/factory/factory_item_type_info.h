#pragma once

#include <string>

#include "app/db/db_item.h"

namespace Engine::Reflect {
class Type;
}

namespace Corvel::Factory {

// A data item that names one concrete record type under a short type key.
class IFactoryItemTypeInfo : public virtual DB::IDBItem {
public:
    virtual const std::string& key() const = 0;
    // Null when the named type does not exist.
    virtual const Engine::Reflect::Type* GetItemType() const = 0;
};

class FactoryItemTypeInfo : public DB::DBItem, public virtual IFactoryItemTypeInfo {
public:
    // Set from data.
    std::string key_;
    // The stored type name ("Full.Name,Module" or a bare name of a known module).
    std::string typeName;

    const std::string& key() const override { return key_; }
    const Engine::Reflect::Type* GetItemType() const override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A kind that the polymorphic JSON serializers can read and write.
class SerializableFactoryItemTypeInfo : public FactoryItemTypeInfo {
public:
    // The stored name of the serializer type; empty when the kind has no fields in JSON.
    std::string serializerTypeName;

    const Engine::Reflect::Type* GetSerializerType() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Factory
