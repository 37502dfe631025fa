#pragma once

namespace Corvel::Brolt {

// The message, overlay and drag components, and the local context, timed popup and
// confirmation pieces.
void RegisterWidgetMessageTypes();

}  // namespace Corvel::Brolt
