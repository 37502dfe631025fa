#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/lang/type_id.h"
#include "engine/reflect/type.h"

namespace Corvel::Reflection {

// The "Invoke" operation of an event's handler type: what a handler of the event
// receives. Handlers are Engine::Action<A...>, which the registry does not list as a
// type of its own, so the signature is read off the event itself.
class EventMethodInfo {
public:
    EventMethodInfo(std::span<const Engine::Reflect::Type* const> parameters, const Engine::TypeIdentity* handler)
        : parameters_(parameters), handler_(handler) {}

    std::string_view Name() const { return "Invoke"; }
    // The types of the handler's parameters, in order.
    std::span<const Engine::Reflect::Type* const> Parameters() const { return parameters_; }
    int32_t ParameterCount() const { return static_cast<int32_t>(parameters_.size()); }
    // Handlers return nothing.
    const Engine::Reflect::Type* ReturnType() const { return Engine::Reflect::Type::Void(); }
    // The identity of Engine::Action<A...>, the handler type.
    const Engine::TypeIdentity* HandlerIdentity() const { return handler_; }

private:
    std::span<const Engine::Reflect::Type* const> parameters_;
    const Engine::TypeIdentity* handler_;
};

}  // namespace Corvel::Reflection
