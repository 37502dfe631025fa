#pragma once

namespace Corvel {

// Registers the events map's scene components (EventTranslator, DelayedEventController and
// its interfaces) in module "Corvel.Utils", after the delegate classes they hold. A second
// call does nothing; the library's registration function calls it.
void RegisterEventToolTypes();

}  // namespace Corvel
