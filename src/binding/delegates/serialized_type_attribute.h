#pragma once

#include <utility>
#include <vector>

#include "engine/reflect/attribute.h"

namespace Engine::Reflect {
class Type;
}

namespace Corvel::Delegates {

// Marks a text field that holds a stored type name ("Full.Name,Module") with the choices
// the editor's type picker offers. Nothing at run time reads it.
class SerializedTypeAttribute : public Engine::Reflect::Attribute {
public:
    SerializedTypeAttribute() = default;
    explicit SerializedTypeAttribute(const Engine::Reflect::Type* baseType) : baseTypes{baseType} {}
    explicit SerializedTypeAttribute(std::vector<const Engine::Reflect::Type*> baseTypes)
        : baseTypes(std::move(baseTypes)) {}

    bool includeInvisible = false;
    bool excludeStatic = false;
    std::vector<const Engine::Reflect::Type*> baseTypes;
    bool canBeUndefined = false;
};

}  // namespace Corvel::Delegates
