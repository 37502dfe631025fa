#pragma once

#include <memory>
#include <type_traits>

#include "engine/lang/type_id.h"
#include "engine/reflect/module.h"

namespace Engine {

class Component;

// How components are made by type: the registry does not make engine objects, so the
// registration block of a component class records its factory here, through
// ComponentClass below. Filled while libraries register, read-only afterwards.
class ComponentFactory {
public:
    using Make = std::unique_ptr<Component> (*)();

    ComponentFactory() = delete;

    // Null when the type never registered a factory.
    static Make Find(const TypeIdentity* type);
    static void Add(const TypeIdentity* type, Make make);
};

// The start of a component class's registration block: registers the class in `module`
// and records how to make one. Use it in place of module.Class<T>(name):
//
//     Engine::ComponentClass<Speedometer>(brolt, "Corvel.Brolt.Speedometer")
//         .Base<Engine::Behaviour>()
//         .Field("maxSpeed", &Speedometer::maxSpeed);
template <typename T>
Reflect::TypeBuilder<T> ComponentClass(Reflect::Module& module, const Reflect::TypeName& name) {
    static_assert(std::is_base_of_v<Component, T>, "ComponentClass registers a component type");
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        ComponentFactory::Add(TypeOf<T>(), [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
    }
    return module.Class<T>(name);
}

}  // namespace Engine
