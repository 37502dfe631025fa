#pragma once

namespace Corvel::Brolt {

// The registration block of the application shell: the module registry, start-up and the
// application object (a second call does nothing).
void RegisterAppShellTypes();

}  // namespace Corvel::Brolt
