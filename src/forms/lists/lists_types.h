#pragma once

namespace Corvel::Forms::Lists {

// The lists, their providers and layouts, the list module and the item views; called by
// RegisterFormTypes (a second call does nothing).
void RegisterListTypes();

}  // namespace Corvel::Forms::Lists
