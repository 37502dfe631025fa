#pragma once

namespace Corvel::Forms::Binding {

// The nested forms, context forms, the form binding components and the argument tables;
// after the binding's and the forms' own types. A second call does nothing.
void RegisterFormBindingTypes();

}  // namespace Corvel::Forms::Binding
