#pragma once

namespace Corvel::Effects {

// The registration block of the GUI effects, the effect player and the form effects (a
// second call does nothing).
void RegisterEffectTypes();

}  // namespace Corvel::Effects
