#pragma once

namespace Corvel::Social {

// Registers the platform layer and its adapters (a second call does nothing).
void RegisterSocialPlatformTypes();

}  // namespace Corvel::Social
