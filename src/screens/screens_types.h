#pragma once

namespace Corvel::Brolt {

// The game screens' components: the GUI facade's views, the game binding components, the
// safe area handlers and the unlock queue.
void RegisterScreenTypes();

}  // namespace Corvel::Brolt
