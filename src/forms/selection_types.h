#pragma once

namespace Corvel::Forms {

// The selection groups and their components, the selection controller, the switcher,
// the small bound sources and the event sources and listeners; called by
// RegisterFormTypes after the lists (a second call does nothing).
void RegisterSelectionTypes();

}  // namespace Corvel::Forms
