#pragma once

namespace Corvel::Json {

// Registers the JSON object kinds, JsonObject and Hash (module "Corvel.Utils"), so that
// record fields typed as either are read back through the registry; a second call does
// nothing. Called by the game's registration function, and by tests that code records
// with such fields.
void RegisterJsonTypes();

}  // namespace Corvel::Json
