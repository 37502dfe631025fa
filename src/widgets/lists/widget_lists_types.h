#pragma once

namespace Corvel::Widgets {

// The registration block (idempotent) of the widget lists, the scroll focus components and
// the depth components, called by the game's registration.
void RegisterWidgetListTypes();

}  // namespace Corvel::Widgets
