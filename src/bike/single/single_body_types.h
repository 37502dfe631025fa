#pragma once

namespace Corvel::Brolt {

// The registration block of the single-body bike, its joint-driven wheels and the body
// fixers (a second call does nothing).
void RegisterSingleBodyBikeTypes();

}  // namespace Corvel::Brolt
