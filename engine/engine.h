#pragma once

namespace Engine {

// The engine layer's version, as the build states it.
const char* Version();

}  // namespace Engine
