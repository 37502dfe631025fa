#pragma once

namespace Corvel::Brolt {

// Registers the leaderboards' module, controllers and views; once per process.
void RegisterLeaderboardTypes();

}  // namespace Corvel::Brolt
