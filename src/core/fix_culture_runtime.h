#pragma once

namespace Corvel {

// Pins the main thread to the invariant culture, so every number and date text the game
// writes or reads ("." decimal point, "-" sign, no group separators) looks the same on
// every device whatever its language. The game calls FixCulture once at load, before any
// scene logic runs; other threads keep their own culture.
class FixCultureRuntime {
public:
    FixCultureRuntime() = delete;

    static void FixCulture();
};

}  // namespace Corvel
