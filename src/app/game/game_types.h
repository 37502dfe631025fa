#pragma once

namespace Corvel::Brolt {

// The registration block of the game utilities, object references and count printers
// (a second call does nothing).
void RegisterGameUtilityTypes();

}  // namespace Corvel::Brolt
