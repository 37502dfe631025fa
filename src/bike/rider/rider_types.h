#pragma once

namespace Corvel::Brolt {

// The registration block of the riders: rider, suit and style items, the profile module,
// the rider model with its inverse kinematics and the ragdoll, and the rider's sounds
// (a second call does nothing).
void RegisterRiderTypes();

}  // namespace Corvel::Brolt
