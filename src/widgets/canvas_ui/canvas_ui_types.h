#pragma once

namespace Corvel::CanvasUI {

// The canvas kit's registration block (idempotent), called by the game's registration.
void RegisterCanvasUITypes();

}  // namespace Corvel::CanvasUI
