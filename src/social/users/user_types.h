#pragma once

namespace Corvel::Brolt {

// Registers the user records' and clan records' modules and items; once per process.
void RegisterUserTypes();

}  // namespace Corvel::Brolt
