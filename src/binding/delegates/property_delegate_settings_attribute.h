#pragma once

#include <optional>
#include <string>

#include "engine/reflect/attribute.h"
#include "engine/reflect/type.h"

namespace Corvel::Delegates {

// Marks a property-delegate field with what the editor's property picker offers: the kind
// of target object and the kind of property. Nothing at run time reads it.
class PropertyDelegateSettingsAttribute : public Engine::Reflect::Attribute {
public:
    PropertyDelegateSettingsAttribute() : PropertyDelegateSettingsAttribute(nullptr, nullptr) {}
    explicit PropertyDelegateSettingsAttribute(const Engine::Reflect::Type* propertyType)
        : PropertyDelegateSettingsAttribute(nullptr, propertyType) {}
    // A none argument stands for the root object type.
    PropertyDelegateSettingsAttribute(const Engine::Reflect::Type* source, const Engine::Reflect::Type* property)
        : sourceType(source != nullptr ? source : Engine::Reflect::Type::Object()),
          propertyType(property != nullptr ? property : Engine::Reflect::Type::Object()) {}

    const Engine::Reflect::Type* sourceType;
    const Engine::Reflect::Type* propertyType;
    std::optional<std::string> sourceTypeFilterName;
    std::optional<std::string> propertyTypeFilterName;
};

}  // namespace Corvel::Delegates
