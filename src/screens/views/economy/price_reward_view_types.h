#pragma once

namespace Corvel::Brolt {

// The registration block of the price, reward, daily bonus and race reward item views (a
// second call does nothing).
void RegisterPriceAndRewardViewTypes();

}  // namespace Corvel::Brolt
