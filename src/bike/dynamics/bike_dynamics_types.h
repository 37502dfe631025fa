#pragma once

namespace Corvel::Brolt {

// The registration block of the bike's physics: the dynamics contract, the controller, the
// wheel contact model and the nitro, tilt and suspension parts (a second call does nothing).
void RegisterBikeDynamicsTypes();

}  // namespace Corvel::Brolt
