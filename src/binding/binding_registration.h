#pragma once

namespace Corvel::Binding {

// Registers the binding's sources, receivers, translators and components (module
// "Corvel.DataBinding") with the reflection registry, after the engine's types. Scene
// data and property references reach them only through this. A second call does nothing.
void RegisterBindingTypes();

}  // namespace Corvel::Binding
