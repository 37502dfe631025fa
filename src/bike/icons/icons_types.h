#pragma once

namespace Corvel::Brolt {

// The registration block of the bike and part icon renderers (a second call does nothing).
void RegisterBikeIconTypes();

}  // namespace Corvel::Brolt
