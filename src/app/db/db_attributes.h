#pragma once

#include <memory>
#include <string>

#include "engine/reflect/attribute.h"

namespace Engine::Reflect {
class Type;
}  // namespace Engine::Reflect

// Markers the authoring tool reads: which item kind a reference field takes, unique
// field values, and the sub-assets an item class declares. Nothing at run time acts on
// them; they are carried in the registry with the classes and fields they mark.
namespace Corvel::DB {

class DBItemReferenceSettings : public Engine::Reflect::Attribute {
public:
    explicit DBItemReferenceSettings(const Engine::Reflect::Type* itemType) : itemType(itemType) {}
    const Engine::Reflect::Type* itemType;
};

class UniqueValueFieldAttribute : public Engine::Reflect::FieldValidationAttribute {};

// A sub-asset stored at the item's path, "@" and `key`.
class DBObjectAttribute : public Engine::Reflect::Attribute {
public:
    DBObjectAttribute(std::string key, const Engine::Reflect::Type* type, bool allowImplementation = false)
        : key(std::move(key)), type(type), allowImplementation(allowImplementation) {}
    virtual const Engine::Reflect::Type* baseType() const { return type; }

    std::string key;
    const Engine::Reflect::Type* type;
    // Whether an implementation item may supply the asset instead of the item.
    bool allowImplementation;
};

class DBDataAssetAttribute : public DBObjectAttribute {
public:
    DBDataAssetAttribute(std::string key, const Engine::Reflect::Type* type);
    const Engine::Reflect::Type* baseType() const override;
};

class DBTextureAttribute : public DBObjectAttribute {
public:
    explicit DBTextureAttribute(std::string key);
};

class DBMaterialAttribute : public DBObjectAttribute {
public:
    explicit DBMaterialAttribute(std::string key);
};

class DBComponentAttribute : public DBObjectAttribute {
public:
    DBComponentAttribute(std::string key, const Engine::Reflect::Type* type, bool allowImplementation = false)
        : DBObjectAttribute(std::move(key), type, allowImplementation) {}
};

// The item's scene template under "Prefab": a bare scene node unless a component type is given.
class DBTemplateAttribute : public DBComponentAttribute {
public:
    explicit DBTemplateAttribute(const Engine::Reflect::Type* type = nullptr, bool allowImplementation = false);
    explicit DBTemplateAttribute(bool allowImplementation) : DBTemplateAttribute(nullptr, allowImplementation) {}
    const Engine::Reflect::Type* baseType() const override;
};

class DBTextAssetAttribute : public DBObjectAttribute {
public:
    explicit DBTextAssetAttribute(std::string key = "Text");
};

// A localised text key of the item.
class DBTextAttribute : public Engine::Reflect::Attribute {
public:
    explicit DBTextAttribute(std::string key) : key(std::move(key)) {}
    std::string key;
};

}  // namespace Corvel::DB
