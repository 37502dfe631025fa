#pragma once

#include "app/scenes/scene_info.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {

class GUIPopupInfo;

// The game's scene item: a scene with its own loading popup.
class GameSceneInfo : public SceneInfo {
public:
    // Shown while the race hands over to this scene; none for no popup.
    Engine::Ref<GUIPopupInfo> loadingPopup;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel
