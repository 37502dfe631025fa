#pragma once

namespace Corvel::Brolt {

// The registration block of the track lightmaps, track models and the graphics
// optimiser (a second call does nothing).
void RegisterSceneGraphicsTypes();

}  // namespace Corvel::Brolt
