#pragma once

#include <string>

#include "engine/core/behaviour.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Utils::Editor {

// Marks a node for the editor tooling; nothing reads these at run time.
class EditorSceneNodeMarker : public Engine::Behaviour {
public:
    std::string id;
    bool destroyOnSceneChange = true;
    bool destroyOnPlayModeChange = true;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Utils::Editor
