#pragma once

namespace Corvel::Brolt {

// The registration block of the scene graphics: render-settings stack, lights by depth,
// scene layers, sub-scenes, material instances and icon options (a second call does
// nothing).
void RegisterScenesTypes();

}  // namespace Corvel::Brolt
