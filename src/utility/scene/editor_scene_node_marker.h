#pragma once

#include <string>

#include "engine/core/behaviour.h"

namespace Corvel::Utils::Editor {

// Marks a node for the editor tooling; nothing reads these at run time.
class EditorSceneNodeMarker : public Engine::Behaviour {
public:
    std::string id;
    bool destroyOnSceneChange = true;
    bool destroyOnPlayModeChange = true;
};

}  // namespace Corvel::Utils::Editor
