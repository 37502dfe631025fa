#pragma once

namespace Corvel::Brolt {

// The registration block of the scene layers and the bikes' crash contacts (a second call
// does nothing).
void RegisterCrashTypes();

}  // namespace Corvel::Brolt
