#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/reflect/attribute.h"
#include "engine/reflect/type.h"

namespace Corvel::Delegates {

// Marks a field holding message delegates with the method shape the editing tools should
// offer. Nothing at run time reads it.
class MessageDelegateSettingsAttribute : public Engine::Reflect::Attribute {
public:
    MessageDelegateSettingsAttribute() = default;
    // The parameter types in order; a none entry stands for the root object type.
    MessageDelegateSettingsAttribute(std::initializer_list<const Engine::Reflect::Type*> types) {
        for (const Engine::Reflect::Type* type : types) {
            parameters.push_back(type != nullptr ? type : Engine::Reflect::Type::Object());
        }
    }
    // `count` parameters of the root object type.
    explicit MessageDelegateSettingsAttribute(int32_t count)
        : parameters(count > 0 ? static_cast<size_t>(count) : 0, Engine::Reflect::Type::Object()) {}

    int32_t parametersCount() const { return static_cast<int32_t>(parameters.size()); }

    std::vector<const Engine::Reflect::Type*> parameters;
    const Engine::Reflect::Type* returnType = nullptr;
};

}  // namespace Corvel::Delegates
