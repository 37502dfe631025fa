#pragma once

namespace Corvel::Brolt {

// The registration block of the profile, social and player views (a second call does
// nothing).
void RegisterSocialViewTypes();

}  // namespace Corvel::Brolt
