#pragma once

namespace Corvel::Brolt {

// The registration block of the bike effects (engine sound, exhaust, spray, mud and the
// small effects) and of the race entry points they call (a second call does nothing).
void RegisterBikeEffectsTypes();

}  // namespace Corvel::Brolt
