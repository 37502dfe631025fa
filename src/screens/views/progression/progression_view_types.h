#pragma once

namespace Corvel::Brolt {

// The registration block of the level, quest, division, season and rating views (a second
// call does nothing).
void RegisterProgressionViewTypes();

}  // namespace Corvel::Brolt
