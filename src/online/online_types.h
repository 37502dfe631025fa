#pragma once

namespace Corvel::Brolt {

// The registration block of the realtime room adapter's types (a second call does nothing).
void RegisterOnlineTypes();

}  // namespace Corvel::Brolt
