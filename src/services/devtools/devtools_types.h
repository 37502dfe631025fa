#pragma once

namespace Corvel {

// Registers the developer overlay, the request simulator and the physics test rig.
void RegisterDevToolsTypes();

}  // namespace Corvel
