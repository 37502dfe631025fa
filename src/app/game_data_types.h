#pragma once

namespace Corvel {

// The registration block of the local stores, settings, music and sound effects, and of
// the few application, race and flow types they use (a second call does nothing).
void RegisterGameDataTypes();

}  // namespace Corvel
