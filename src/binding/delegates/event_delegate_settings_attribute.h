#pragma once

#include <utility>
#include <vector>

#include "engine/reflect/attribute.h"

namespace Engine::Reflect {
class Type;
}

namespace Corvel::Delegates {

// Marks a field holding an event delegate with the handler parameters it expects, for the
// editing tools. Nothing at run time reads it.
class EventDelegateSettingsAttribute : public Engine::Reflect::Attribute {
public:
    EventDelegateSettingsAttribute() = default;

    const std::vector<const Engine::Reflect::Type*>& parameters() const { return parameters_; }
    void set_parameters(std::vector<const Engine::Reflect::Type*> value) { parameters_ = std::move(value); }

private:
    std::vector<const Engine::Reflect::Type*> parameters_;
};

}  // namespace Corvel::Delegates
