#pragma once

namespace Corvel::Brolt {

// Registers the HTTP-side types (the country item and its detector); once per process.
void RegisterWebTypes();

}  // namespace Corvel::Brolt
