#pragma once

namespace Corvel::Brolt {

// The widget buttons, the back action, the keyed buttons and the screen facade's seam.
void RegisterWidgetButtonTypes();

}  // namespace Corvel::Brolt
