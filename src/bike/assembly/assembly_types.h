#pragma once

namespace Corvel::Brolt {

// The registration block of bike assembly: the constructor, part models and their material
// job's components, the setup steps and the followers (a second call does nothing).
void RegisterBikeAssemblyTypes();

}  // namespace Corvel::Brolt
